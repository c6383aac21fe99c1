/*
 * Exercises platform behaviour in a running game: landing and bouncing, passing through from
 * below, removal under the view, and the moving, cracking and one-touch variants. Platforms are
 * cloned from a theme's own templates, so the tests cover the components as the skins configure
 * them. Some tests let the thrown car fly and advance frames until it meets a platform; others pin
 * the car and pass a hand-built contact straight to the collision handler, which fixes the
 * approach speed exactly. Platforms are held in engine::Ref, which tests false once the object is
 * destroyed, while a counter shared by the fixture tells whether the removal was also announced to
 * listeners.
 */
#include "game/Gameplay/Platform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/OneTouchPlatform.h"
#include "game/Player/CalculatorHelper.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::GameController;
using Gameplay::Platform;
using Themes::AvailableSkins;

class Platforms : public GameTest {
  protected:
    // A clone of the theme's first platform template that has a T (Platform: the plain one).
    template <class T>
    Platform& Spawn(engine::Vector3 at, AvailableSkins theme = AvailableSkins::Pies) {
        // The enum value is used as an index, so the skin list must be in the order of
        // AvailableSkins.
        const Themes::Skin& skin =
            Themes::SkinManager::instance->AvailableSkins()[static_cast<int>(theme)];
        // The plain template is the fallback: a theme without a T yields a platform that has no T
        // component. Asking for Platform itself skips the search, which would otherwise replace
        // the plain platform with one of the special ones.
        const engine::GameObject* original = &skin.staticPlatform->GetGameObject();
        for (const auto& entry : skin.otherPlatforms) {
            if (!std::is_same_v<T, Platform> && entry.platform->GetGameObject().GetComponent<T>()) {
                original = &entry.platform->GetGameObject();
                break;
            }
        }
        engine::GameObject& clone = engine::Instantiate(*original, at);
        // Counts announcements, not destructions: a platform that disappears without calling its
        // delegate leaves told unchanged.
        clone.GetComponent<Platform>()->platformDestroyerDelegate += [this](Platform&) { ++told; };
        return *clone.GetComponent<Platform>();
    }

    // Lets the thrown car reach the top of its flight and start falling.
    void FlyToTheTop() {
        // Stopping below -0.5 rather than at 0 leaves the car clearly descending. There is no
        // frame limit, so the car has to be in free flight when this is called.
        while (CarBody().Velocity().y >= -0.5f) {
            Frames(1);
        }
    }

    // A negative distance gives a point above the car, which the tests of a rising car use.
    engine::Vector3 BelowTheCar(float distance) {
        const engine::Vector3 car = Car().GetTransform().Position();
        return {car.x, car.y - distance, 0};
    }

    // A negative relativeY means the car is coming down on the platform. The contact carries the
    // car's solid collider, so the trigger is skipped whichever of the two comes first.
    engine::Collision2D ContactWithCar(Platform& platform, float relativeY) {
        engine::Collision2D contact;
        auto colliders = Car().GetGameObject().GetComponents<engine::BoxCollider2D>();
        contact.collider = colliders[0]->IsTrigger() ? colliders[1] : colliders[0];
        contact.otherCollider = platform.GetGameObject().GetComponent<engine::Collider2D>();
        contact.gameObject = &Car().GetGameObject();
        contact.relativeVelocity = {0, relativeY};
        return contact;
    }

    // Shared by every platform a test spawns. GoogleTest builds a new fixture for each test, so it
    // starts at 0.
    int told = 0;
};

TEST_F(Platforms, FallingCarLandsAndIsThrownUpByTheJumpHeight) {
    StartGame();
    FlyToTheTop();
    engine::Ref<Platform> platform = Spawn<Platform>(BelowTheCar(1.5f));
    float landed = 0;
    // The first upward speed seen is the bounce. If none comes within 120 frames, landed stays 0
    // and the comparison below fails.
    for (int frame = 0; frame < 120 && landed == 0; ++frame) {
        Frames(1);
        if (CarBody().Velocity().y > 0) {
            landed = CarBody().Velocity().y;
        }
    }
    EXPECT_NEAR(landed, Player::CalculatorHelper::CalculateVerticalVelocity(platform->JumpHeight()),
                0.3f);
}

// The car tops out a little short of the jump height on the physics step, but its collider
// switches on while it overlaps the underside of a platform that high, and the bounce throws it
// up on top: a platform exactly one jump height above the last one is always landed on.
TEST_F(Platforms, APlatformExactlyOneJumpHeightAboveIsLandedOnInEveryTheme) {
    for (const auto theme : {AvailableSkins::Pies, AvailableSkins::Barriers,
                             AvailableSkins::Geometric, AvailableSkins::Woods}) {
        Boot();
        StartGame(false, theme);
        FlyToTheTop();
        engine::Ref<Platform> first = Spawn<Platform>(BelowTheCar(1.5f), theme);
        // The next platform is placed only after the first bounce, so the car starts its climb
        // from the first one.
        while (CarBody().Velocity().y <= 0) {
            Frames(1);
        }
        const engine::Vector3 at = first->GetTransform().Position();
        engine::Ref<Platform> next = Spawn<Platform>({at.x, at.y + first->JumpHeight(), 0}, theme);
        FlyToTheTop();
        // A bounce off either platform ends this loop, as does dropping to the first one's height.
        // The height check that follows tells a landing on the upper platform from a miss.
        while (CarBody().Velocity().y <= 0 && Car().GetTransform().Position().y > at.y) {
            Frames(1);
        }
        EXPECT_GT(Car().GetTransform().Position().y, next->GetTransform().Position().y)
            << Themes::SkinName(theme) << ": bounced off the platform one jump height up";
    }
}

TEST_F(Platforms, RisingCarPassesUpThroughAPlatform) {
    StartGame();
    Frames(5);
    // Kept as a number because BelowTheCar follows the car, which has moved on by the final check.
    const float platformY = BelowTheCar(-1.5f).y;
    Spawn<Platform>(BelowTheCar(-1.5f));
    float previous = CarBody().Velocity().y;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        EXPECT_LE(CarBody().Velocity().y, previous) << "only gravity acts on the way up";
        previous = CarBody().Velocity().y;
    }
    EXPECT_GT(Car().GetTransform().Position().y, platformY + 1);
}

TEST_F(Platforms, BounceOnlyForAPlayerComingDownAndNeverSlowsItDown) {
    StartGame();
    PinCar({0, 0, 0});
    engine::Ref<Platform> platform = Spawn<Platform>({0, -1, 0});
    const float jump = Player::CalculatorHelper::CalculateVerticalVelocity(platform->JumpHeight());
    auto* look = Car().GetGameObject().GetComponent<engine::SpriteRenderer>();
    struct Case {
        float relativeY, carY, expected;
        bool compressed;
    };
    // Zero relative speed still counts as coming down, while 0.01 upwards does not, even with the
    // car itself falling at -3. In the last case the car already rises at 10, faster than the jump
    // speed, and keeps its 10.
    for (const Case& c :
         {Case{1, 5, 5, false}, Case{0.01f, -3, -3, false}, Case{-3, -3, jump, true},
          Case{0, -1, jump, true}, Case{-1, 10, 10, true}}) {
        // Undoes the sprite change of the previous case, which would otherwise pass for a
        // compression in this one.
        look->SetSprite(Car().UserCarSprite());
        CarBody().SetVelocity({2, c.carY});
        platform->OnCollisionEnter2D(ContactWithCar(*platform, c.relativeY));
        EXPECT_FLOAT_EQ(CarBody().Velocity().y, c.expected) << c.relativeY << " " << c.carY;
        EXPECT_FLOAT_EQ(CarBody().Velocity().x, 2);
        EXPECT_EQ(look->GetSprite() != Car().UserCarSprite(), c.compressed) << c.relativeY;
    }
    // The same contact as the bouncing -3 case except for the object, so only the check for the
    // player can hold the bounce back.
    engine::Collision2D stranger = ContactWithCar(*platform, -3);
    engine::GameObject& other = Scenes().ActiveScene().CreateObject("Stranger");
    stranger.gameObject = &other;
    CarBody().SetVelocity({0, -3});
    platform->OnCollisionEnter2D(stranger);
    EXPECT_FLOAT_EQ(CarBody().Velocity().y, -3);
}

TEST_F(Platforms, RemovedOnlyOnceStrictlyBelowTheView) {
    StartGame();
    PinCar({0, 0, 0});
    Frames(1);
    const float bottom = GameController::BottomLeftCorner().y;
    // One platform sits exactly on the bottom edge and the other 0.001 under it, so a comparison
    // that included the edge would remove both and make told 2.
    engine::Ref<Platform> edge = Spawn<Platform>({0, bottom, 0});
    engine::Ref<Platform> below = Spawn<Platform>({1, bottom - 0.001f, 0});
    Frames(3);
    EXPECT_TRUE(edge);
    EXPECT_FALSE(below);
    EXPECT_EQ(told, 1) << "listeners hear of a removal below the view";
}

TEST_F(Platforms, MovingPlatformTurnsOnlyCloserThanOneUnitToAnEdge) {
    StartGame();
    PinCar({0, 0, 0});
    const float right = GameController::TopRightCorner().x;
    auto& atLimit = *Spawn<Gameplay::MovingPlatform>({right - 1, 0, 0})
                         .GetGameObject()
                         .GetComponent<Gameplay::MovingPlatform>();
    auto& closer = *Spawn<Gameplay::MovingPlatform>({right - 0.5f, 1, 0})
                        .GetGameObject()
                        .GetComponent<Gameplay::MovingPlatform>();
    // A single frame is enough: at exactly one unit the platform keeps direction 1, while at half
    // a unit it has turned to -1.
    Frames(1);
    EXPECT_EQ(atLimit.Direction(), 1);
    EXPECT_EQ(closer.Direction(), -1);
    EXPECT_GE(closer.movementSpeed, 1.5f);
    EXPECT_LE(closer.movementSpeed, 3.0f);
    // A component added to a plain platform, not cloned from a template, must also get a speed
    // from 1.5 to 3.
    auto& added =
        Spawn<Platform>({0, 2, 0}).GetGameObject().AddComponent<Gameplay::MovingPlatform>();
    EXPECT_GE(added.movementSpeed, 1.5f);
    EXPECT_LE(added.movementSpeed, 3.0f);
}

TEST_F(Platforms, CrackingPlatformCracksOnceUnderAFallingCarThenVanishesQuietly) {
    StartGame();
    engine::Ref<Platform> rising =
        Spawn<Gameplay::CrackingPlatform>(BelowTheCar(-1.0f)); // in the car's way up
    Frames(20);
    EXPECT_FALSE(rising->GetGameObject().GetComponent<Gameplay::CrackingPlatform>()->IsCracked());
    // Clears the uncracked platform away so that the falling car meets only the second one.
    engine::Destroy(rising->GetGameObject());
    FlyToTheTop();
    engine::Ref<Platform> platform = Spawn<Gameplay::CrackingPlatform>(BelowTheCar(1.0f));
    auto* cracking = platform->GetGameObject().GetComponent<Gameplay::CrackingPlatform>();
    auto* animator = platform->GetGameObject().GetComponent<engine::Animator>();
    for (int frame = 0; frame < 60 && !cracking->IsCracked(); ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(cracking->IsCracked());
    EXPECT_LT(CarBody().Velocity().y, 0) << "the car falls through";
    Frames(2);
    // A restart would send the normalized time back towards 0, below this value.
    const float played = animator->NormalizedTime();
    cracking->CrackPlatform();
    Frames(1);
    EXPECT_GT(animator->NormalizedTime(), played) << "a second crack does not restart it";
    for (int frame = 0; frame < 120 && platform; ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(platform);
    // Neither the explicit Destroy nor the end of the crack goes through the delegate.
    EXPECT_EQ(told, 0);
}

TEST_F(Platforms, OneTouchFadeWaitsForItsOwnSound) {
    StartGame();
    PinCar({0, 0, 0});
    engine::Time::SetTargetFrameRate(50); // one physics step per frame
    engine::Ref<Platform> platform = Spawn<Gameplay::OneTouchPlatform>({0, -1, 0});
    // Without an Animator the platform fades out instead of playing an animation, which is the
    // path tested here.
    ASSERT_EQ(platform->GetGameObject().GetComponent<engine::Animator>(), nullptr);
    auto* renderer = platform->GetGameObject().GetComponent<engine::SpriteRenderer>();
    auto* edge = platform->GetGameObject().GetComponent<engine::EdgeCollider2D>();
    // 8000 silent samples at 8000 Hz last one second, far longer than the fade needs.
    const std::vector<float> second(8000, 0.0f);
    platform->AudioSource()->SetClip(engine::AudioClip::FromPcm("hum", second, 8000));
    platform->AudioSource()->Play();
    auto* oneTouch = platform->GetGameObject().GetComponent<Gameplay::OneTouchPlatform>();
    oneTouch->OnCollisionEnter2D(ContactWithCar(*platform, 2)); // whatever the direction
    EXPECT_FALSE(edge->IsEnabled());
    const float alpha = renderer->Color().a;
    Frames(1);
    EXPECT_NEAR(renderer->Color().a, alpha * 0.8f, 1e-4) << "a fifth of what is left per step";
    // 21 steps in all leave 0.8^21, about 0.009 of the starting alpha.
    Frames(20); // 0.42 s: nearly invisible, but the sound plays on
    EXPECT_LT(renderer->Color().a, 0.1f);
    EXPECT_TRUE(platform);
    // 61 frames at 50 per second make 1.22 s. Unlike the animated variant, this removal is
    // announced, so told is 1.
    Frames(40); // past the end of the one-second sound
    EXPECT_FALSE(platform);
    EXPECT_EQ(told, 1);
}

TEST_F(Platforms, OneTouchWithAnimationVanishesWhenItEnds) {
    StartGame();
    PinCar({0, 0, 0});
    engine::Ref<Platform> platform =
        Spawn<Gameplay::OneTouchPlatform>({0, -1, 0}, AvailableSkins::Barriers);
    ASSERT_NE(platform->GetGameObject().GetComponent<engine::Animator>(), nullptr);
    auto* oneTouch = platform->GetGameObject().GetComponent<Gameplay::OneTouchPlatform>();
    // A falling contact from another object must leave the edge collider on; the car's contact
    // after it starts the removal.
    engine::Collision2D stranger = ContactWithCar(*platform, -1);
    engine::GameObject& other = Scenes().ActiveScene().CreateObject("Stranger");
    stranger.gameObject = &other;
    oneTouch->OnCollisionEnter2D(stranger);
    EXPECT_TRUE(platform->GetGameObject().GetComponent<engine::EdgeCollider2D>()->IsEnabled());
    oneTouch->OnCollisionEnter2D(ContactWithCar(*platform, -1));
    for (int frame = 0; frame < 120 && platform; ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(platform);
    EXPECT_EQ(told, 0) << "the animation's end removes it without telling the listeners";
}

} // namespace
} // namespace gametest
