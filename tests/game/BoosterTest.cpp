/*
 * Checks what boost pads and carried boosters do to the car's speed, and how a carried one is
 * picked up, shown, dropped and removed. Some tests hand the booster a made-up contact or call its
 * methods directly, so speeds can be compared exactly; others run frames until physics brings car
 * and booster together, and allow a tolerance. Boosters are mostly cloned from the selected theme,
 * after StartGame. Those that may be destroyed during a test are held in engine::Ref, which turns
 * false once the object is gone.
 */
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/StaticBoost.h"
#include "game/Player/CalculatorHelper.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::Booster;
using Gameplay::DynamicBoosts;
using Gameplay::GameController;
using Gameplay::StaticBoost;
using Player::CalculatorHelper;

class Boosters : public GameTest {
  protected:
    // A clone of the selected theme's first booster template of kind T.
    template <class T> T& Spawn(engine::Vector3 at) {
        for (const auto& booster : Themes::SkinManager::instance->GetSkinInfo().boosters) {
            if (booster->GetGameObject().GetComponent<T>() != nullptr) {
                return *engine::Instantiate(booster->GetGameObject(), at).GetComponent<T>();
            }
        }
        ADD_FAILURE() << "the theme has no such booster";
        // ADD_FAILURE only records the failure and carries on, so the throw is what ends the test;
        // there is no object to return a reference to.
        throw std::logic_error("no booster");
    }

    // The relative speed is given separately from the body's own velocity, so a test can set the
    // two independently. A positive value means the car rises relative to the pad.
    engine::Collision2D FromCar(float relativeY) {
        engine::Collision2D contact;
        contact.gameObject = &Car().GetGameObject();
        contact.rigidbody = &CarBody();
        contact.relativeVelocity = {0, relativeY};
        return contact;
    }

    // Stops slightly past the peak, at the first frame where the car falls faster than 0.5, and
    // runs no frame if it already does. There is no frame limit, so the car must be free to fall.
    void FlyToTheTop() {
        while (CarBody().Velocity().y >= -0.5f) {
            Frames(1);
        }
    }

    static std::shared_ptr<engine::Sprite> Shown(const Booster& booster) {
        return booster.GetGameObject().GetComponent<engine::SpriteRenderer>()->GetSprite();
    }
};

TEST_F(Boosters, SpringReplacesTheFallingSpeedAndCompressesOnEveryContact) {
    StartGame();
    // No frame runs after this, so the two contacts below are the only ones and gravity cannot
    // disturb the exact speeds.
    StaticBoost& spring = Spawn<StaticBoost>({0, -20, 0});
    const auto uncompressed = Shown(spring);

    CarBody().SetVelocity({1, 14});
    spring.OnCollisionEnter2D(FromCar(3)); // the car moves up relative to the pad
    EXPECT_EQ(CarBody().Velocity().y, 14) << "no boost on the way up";
    EXPECT_NE(Shown(spring), uncompressed) << "but the pad is compressed all the same";

    CarBody().SetVelocity({1, -2});
    // The falling speed of -2 is replaced, not added to, while the sideways speed of 1 is kept.
    spring.OnCollisionEnter2D(FromCar(-2));
    EXPECT_EQ(CarBody().Velocity().x, 1);
    EXPECT_EQ(CarBody().Velocity().y, CalculatorHelper::CalculateVerticalVelocity(
                                          static_cast<float>(spring.HeightBoost())));
}

TEST_F(Boosters, FallingCarBouncesOffASpringByItsHeight) {
    StartGame();
    FlyToTheTop();
    const engine::Vector3 car = Car().GetTransform().Position();
    StaticBoost& spring = Spawn<StaticBoost>({car.x, car.y - 1.5f, 0});
    float launched = 0;
    // Falling speeds are clamped to 0, so the loop ends on the first frame the car moves upwards,
    // or after 120 frames without a bounce.
    for (int frame = 0; frame < 120 && launched == 0; ++frame) {
        Frames(1);
        launched = std::max(0.0f, CarBody().Velocity().y);
    }
    const float expected =
        CalculatorHelper::CalculateVerticalVelocity(static_cast<float>(spring.HeightBoost()));
    // The speed is read at the end of a frame, when gravity may already have taken a little off
    // it, hence the tolerance.
    EXPECT_NEAR(launched, expected, 0.3f);
}

TEST_F(Boosters, SirenIsCarriedOnTheWayUpThenDroppedToASideAndRemovedBelowTheView) {
    StartGame();
    const engine::Vector3 car = Car().GetTransform().Position();
    engine::Ref<DynamicBoosts> siren = Spawn<DynamicBoosts>({car.x, car.y + 0.8f, 0});
    // Hangs further up the same path, so the car reaches it while still carrying the first.
    engine::Ref<DynamicBoosts> second = Spawn<DynamicBoosts>({car.x, car.y + 2.5f, 0});
    const float expected =
        CalculatorHelper::CalculateVerticalVelocity(static_cast<float>(siren->HeightBoost()));
    for (int frame = 0; frame < 20 && Car().CarriedBooster() == nullptr; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(Car().CarriedBooster(), siren.Get());
    EXPECT_TRUE(siren->IsActivated());
    EXPECT_FALSE(siren->GetGameObject().GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_TRUE(siren->GetTransform().IsChildOf(Car().GetTransform()));
    EXPECT_NEAR(CarBody().Velocity().y, expected, 0.2f) << "thrown up by the siren's height";

    Frames(8); // the car passes the second siren while it carries the first
    // Both are checked before use, because a destroyed booster would leave the reference empty.
    ASSERT_TRUE(siren);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsActivated());
    EXPECT_TRUE(second->GetGameObject().GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_EQ(second->GetTransform().Parent(), nullptr);

    FlyToTheTop();
    Frames(1);
    EXPECT_EQ(Car().CarriedBooster(), nullptr);
    EXPECT_EQ(siren->GetTransform().Parent(), nullptr);
    // The side of the drop varies, so only the size of the tilt is checked.
    EXPECT_EQ(std::fabs(siren->GetTransform().LocalRotation()), 45.0f);
    auto* body = siren->GetGameObject().GetComponent<engine::Rigidbody2D>();
    EXPECT_EQ(body->Type(), engine::Rigidbody2D::BodyType::Dynamic);

    std::set<int> frames;
    // The reference is tested first, since the siren may be destroyed during any of these frames.
    while (siren && siren->GetTransform().Position().y >= GameController::BottomLeftCorner().y) {
        frames.insert(siren->AnimFrameIndex());
        Frames(1);
    }
    EXPECT_GT(frames.size(), 1u) << "the frames keep cycling after the drop";
    Frames(2);
    EXPECT_FALSE(siren) << "removed once below the view";
}

// What the player sees: the siren rides on the car's roof, at the size it hung with, and falls
// away from there when dropped.
TEST_F(Boosters, CarriedSirenIsShownOnTheCarAndFallsFromThere) {
    StartGame();
    const engine::Vector3 car = Car().GetTransform().Position();
    engine::Ref<DynamicBoosts> siren = Spawn<DynamicBoosts>({car.x, car.y + 0.8f, 0});
    auto* look = siren->GetGameObject().GetComponent<engine::SpriteRenderer>();
    const engine::Vector2 hanging = look->WorldSize();
    while (Car().CarriedBooster() == nullptr) {
        // Bounds the wait by game time, so a siren that is never picked up fails the test instead
        // of hanging it.
        ASSERT_LT(engine::Time::TimeSinceStart(), 1.0) << "never taken";
        Frames(1);
    }
    const engine::Transform& anchor = *Car().GetTransform().Find("BoostAnchor");
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        // Also proves that all 40 frames fall within the ride, so the position checks never
        // compare a dropped siren.
        ASSERT_EQ(Car().CarriedBooster(), siren.Get());
        const engine::Vector3 at = siren->GetTransform().Position();
        ASSERT_NEAR(at.x, anchor.Position().x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(at.y, anchor.Position().y, 1e-4f) << "frame " << frame;
        // World size is compared because hanging the siren under the car could rescale it.
        ASSERT_NEAR(look->WorldSize().x, hanging.x, 1e-4f);
        ASSERT_NEAR(look->WorldSize().y, hanging.y, 1e-4f);
    }
    FlyToTheTop();
    ASSERT_EQ(Car().CarriedBooster(), nullptr);
    const float dropped = siren->GetTransform().Position().y;
    EXPECT_NEAR(dropped, anchor.Position().y, 0.2f) << "it leaves the car where it rode";
    Frames(60);
    // Guards the lines below, including the raw `look` pointer, which is valid only while the
    // siren exists.
    ASSERT_TRUE(siren);
    EXPECT_LT(siren->GetTransform().Position().y, dropped - 1) << "and falls";
    EXPECT_NEAR(look->WorldSize().y, hanging.y, 1e-4f);
}

TEST_F(Boosters, DropsGoLeftAndRightAboutEquallyOften) {
    StartGame();
    int left = 0;
    constexpr int Drops = 400;
    for (int i = 0; i < Drops; ++i) {
        // No frame runs between Deactivate and the reading, so the velocity is exactly the one the
        // drop gave.
        DynamicBoosts& siren = Spawn<DynamicBoosts>({0, 100, 0});
        siren.Activate();
        siren.Deactivate();
        const float vx = siren.GetGameObject().GetComponent<engine::Rigidbody2D>()->Velocity().x;
        EXPECT_EQ(siren.GetTransform().LocalRotation(), vx < 0 ? -45.0f : 45.0f);
        left += vx < 0 ? 1 : 0;
        engine::Destroy(siren.GetGameObject());
    }
    // Accepts 150 to 250 left drops out of 400. A fair split has a standard deviation of 10, so
    // chance alone practically never fails this.
    EXPECT_NEAR(left, Drops / 2, Drops / 8);
}

TEST_F(Boosters, ASingleFrameAnimationStaysOnItsFrame) {
    StartGame();
    engine::GameObject& object = Scenes().ActiveScene().CreateObject("Siren");
    object.AddComponent<engine::SpriteRenderer>();
    auto& siren =
        object.AddComponent<DynamicBoosts>(10, false, Gameplay::DynamicBoostsType::Siren, 0.05f,
                                           std::vector<std::shared_ptr<engine::Sprite>>{nullptr});
    Frames(1);
    siren.Activate();
    Frames(30);
    // With a single entry, 0 is the only valid index, so the animation must not step past it.
    EXPECT_EQ(siren.AnimFrameIndex(), 0);
}

} // namespace
} // namespace gametest
