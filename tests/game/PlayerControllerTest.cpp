/*
 * Checks how the car steers, wraps around the view, shoots, changes its look and is wrecked,
 * mostly by running a real game frame by frame on simulated input. A Driving test starts the game,
 * calls Hover so that gravity and leftover speed don't disturb the case, sets a tilt, tap, speed
 * or position, and runs frames before it reads the car back. The order matters: Hover needs a car
 * to act on, and input takes effect in the frames that follow it. The two tests without that
 * fixture check the launch speed and key steering formulas with no car at all.
 */
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/Bullet.h"
#include "game/Player/CalculatorHelper.h"
#include "game/Player/KeySteering.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::GameController;
using Player::CalculatorHelper;

class Driving : public GameTest {
  protected:
    // The source is a member, so it is already built when this body hands it over, and it lasts as
    // long as the test body runs.
    Driving() { DriveInput(input); }

    std::vector<Gameplay::Bullet*> Bullets() {
        return engine::FindObjectsOfType<Gameplay::Bullet>();
    }

    // Keeps the car in the middle of the view, rising slowly, so nothing else happens to it.
    void Hover() {
        // Gravity goes first, or the speed set next would change with each physics step. The speed
        // is just above zero because a falling car switches its solid collider on, and a rising
        // one keeps it off.
        CarBody().SetGravityScale(0);
        CarBody().SetVelocity({0, 0.01f});
        Car().GetTransform().SetPosition({0, 0, 0});
    }

    engine::InputSource input;
};

TEST(CalculatorHelper, LaunchSpeedLiftsByTheJumpHeight) {
    const engine::Engine run; // the gravity is the run's physics world's
    engine::Physics2D::SetGravity({0, -9.81f});
    EXPECT_EQ(CalculatorHelper::CalculateVerticalVelocity(0), 0);
    // The speed that carries a body to height h is sqrt(2 * g * h): sqrt(2 * 9.81 * 4) is about
    // 8.859 here, and sqrt(2 * 4 * 2) is exactly 4 below.
    EXPECT_NEAR(CalculatorHelper::CalculateVerticalVelocity(4), 8.86f, 0.005f);
    engine::Physics2D::SetGravity({0, -4});
    EXPECT_FLOAT_EQ(CalculatorHelper::CalculateVerticalVelocity(2), 4);
}

// The keys fitted to a view: held for a second they take the car across it, in the phone's
// narrow view and the web's wide one alike; a tap of a tenth of a second moves it a little.
TEST(KeySteering, AHoldCrossesTheViewInASecondAndATapNudges) {
    constexpr float UnitsPerG = 30, Step = 1.0f / 120;
    for (const float width : {5.85f, 18.5f}) {
        const float scale = Player::KeySteering::FitScale(width, UnitsPerG, 100);
        auto travel = [&](float seconds) {
            float moved = 0;
            // Adding up the steps in floats leaves t slightly off, so the small slack keeps a full
            // second at 120 steps instead of letting in one more.
            for (float t = 0; t < seconds - 1e-4f; t += Step) {
                moved +=
                    engine::Input::KeyShare(t) * engine::Input::KeyTilt * scale * UnitsPerG * Step;
            }
            return moved;
        };
        // For the 5.85 wide view a second must cover 5.85 give or take 0.18, and the tap between
        // 0.12 and 0.29.
        EXPECT_NEAR(travel(1), width, width * 0.03f);
        EXPECT_LT(travel(0.1f), width * 0.05f);
        EXPECT_GT(travel(0.1f), width * 0.02f);
    }
}

TEST_F(Driving, TiltSteersAndSmallReadingsKeepTheFacing) {
    StartGame();
    Hover();
    struct Case {
        float tilt, movement, facing;
    };
    // Movement is 30 times the tilt, so 0.002 gives 0.06. The cases build on each other: a
    // movement as small as 0.06 or -0.09 leaves the sign of the x scale as the case before it set
    // it, which is why 0.002 still faces left.
    for (const Case& c : {Case{-0.5f, -15, -0.6f}, Case{0.002f, 0.06f, -0.6f}, Case{0.5f, 15, 0.6f},
                          Case{-0.003f, -0.09f, 0.6f}, Case{0, 0, 0.6f}, Case{-1, -30, -0.6f}}) {
        input.SetTilt(c.tilt);
        Frames(1);
        EXPECT_NEAR(Car().Movement(), c.movement, 1e-5) << c.tilt;
        EXPECT_FLOAT_EQ(Car().GetTransform().LocalScale().x, c.facing) << c.tilt;
        EXPECT_FLOAT_EQ(Car().GetTransform().LocalScale().y, 0.6f);
    }
}

TEST_F(Driving, WrapsOnlyBeyondTheEdges) {
    StartGame();
    Hover();
    engine::Time::SetTargetFrameRate(50); // one physics step per frame
    const float left = GameController::BottomLeftCorner().x;
    const float right = GameController::TopRightCorner().x;
    struct Case {
        float x, expected;
    };
    // Standing exactly on an edge is not beyond it. A car 0.01 past the right edge lands exactly
    // on the left one, and because that spot counts as inside, it is not sent back again.
    for (const Case& c : {Case{right, right}, Case{right + 0.01f, left}, Case{left, left},
                          Case{left - 0.01f, right}, Case{0.5f, 0.5f}}) {
        CarBody().SetVelocity({0, 0});
        Car().GetTransform().SetPosition({c.x, 0, 0});
        Frames(1);
        EXPECT_FLOAT_EQ(Car().GetTransform().Position().x, c.expected) << c.x;
    }
}

TEST_F(Driving, FirstShotAfterMoreThanOnePointThreeSecondsThenEveryPointThree) {
    StartGame();
    Hover();
    auto tapAbove = [&] {
        input.Tap({engine::Screen::Width() / 2.0f, engine::Screen::Height() * 0.9f});
        Frames(1);
    };
    // The timer starts at -1 and grows by 1/64 s per frame: 83 frames make 0.296875.
    Frames(82);
    // This tap falls into frame 83, where the timer is still short of the 0.3 a shot needs; the
    // next one falls into frame 84, the first past it.
    tapAbove();
    EXPECT_TRUE(Bullets().empty());
    tapAbove(); // 84 frames: 0.3125
    ASSERT_EQ(Bullets().size(), 1u);
    // A shot sets the timer back to 0, so 19 frames give 0.296875 and 20 give 0.3125. The count of
    // two also relies on the first bullet still being in flight.
    Frames(18);
    tapAbove(); // 19 frames after the shot
    EXPECT_EQ(Bullets().size(), 1u);
    tapAbove(); // 20 frames
    EXPECT_EQ(Bullets().size(), 2u);
}

TEST_F(Driving, ShotsFlyTowardsTheTopEdgeAboveThePointer) {
    StartGame();
    Hover();
    Frames(90);
    const engine::Vector3 car = Car().GetTransform().Position();
    const engine::Vector3 above = engine::Camera::Main()->WorldToScreenPoint(car);
    input.Tap({above.x, engine::Screen::Height() * 0.9f});
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    Gameplay::Bullet& straight = *Bullets().front();
    EXPECT_NEAR(straight.GetTransform().Rotation(), 0, 1e-3);
    EXPECT_NEAR(straight.rigidBody->Velocity().x, 0, 1e-3);
    EXPECT_GT(straight.rigidBody->Velocity().y, 0);
    // With the first bullet gone, front() below can only be the new one. The 25 frames, about 0.39
    // s, also cover the wait between shots.
    engine::Destroy(straight.GetGameObject());
    Frames(25);
    // The pointer is at the left border and just half way up, yet the bullet must still climb: it
    // aims at the top edge above the pointer, not at the pointer. A turn to the left is a positive
    // rotation.
    input.Tap({0, engine::Screen::Height() * 0.5f});
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    Gameplay::Bullet& left = *Bullets().front();
    EXPECT_GT(left.GetTransform().Rotation(), 0);
    EXPECT_LT(left.rigidBody->Velocity().x, 0);
    EXPECT_GT(left.rigidBody->Velocity().y, 0);
}

TEST_F(Driving, LooksAndCollidesByItsVerticalSpeed) {
    StartGame();
    Hover();
    auto* renderer = Car().GetGameObject().GetComponent<engine::SpriteRenderer>();
    auto colliders = Car().GetGameObject().GetComponents<engine::BoxCollider2D>();
    // The car carries a trigger and a solid box, and their order is not relied on.
    auto* solid = colliders[0]->IsTrigger() ? colliders[1] : colliders[0];
    struct Case {
        float vy;
        bool fallingLook, solidOn;
    };
    // The two limits differ: the solid box is on for any falling speed tried, while the falling
    // look appears at -3 but not yet at -1. The 0 after -3 also checks that both change back.
    for (const Case& c : {Case{1, false, false}, Case{-3, true, true}, Case{0, false, false},
                          Case{-1, false, true}}) {
        CarBody().SetVelocity({0, c.vy});
        Car().GetTransform().SetPosition({0, 0, 0});
        Frames(4);
        EXPECT_EQ(solid->IsEnabled(), c.solidOn) << c.vy;
        EXPECT_EQ(renderer->GetSprite() != Car().UserCarSprite(), c.fallingLook) << c.vy;
    }
}

TEST_F(Driving, StandsStillWhilePaused) {
    StartGame();
    Hover();
    // Long enough for the gun to be ready, so the pause alone explains the missing bullet.
    Frames(90);
    Controller().PauseGame();
    input.SetTilt(1);
    input.Tap({10, 10});
    Frames(5);
    EXPECT_EQ(Car().Movement(), 0);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(Driving, WreckedCarFallsThroughAndEndsTheGameOnlyAfterItsAnimation) {
    StartGame();
    Hover();
    CarBody().SetVelocity({4, 2});
    Car().DieFromEnemy();
    EXPECT_FALSE(Car().IsAlive());
    // Dying halves the speed the car had, here from {4, 2}.
    EXPECT_EQ(CarBody().Velocity(), (engine::Vector2{2, 1}));
    for (auto* collider : Car().GetGameObject().GetComponents<engine::BoxCollider2D>()) {
        EXPECT_FALSE(collider->IsEnabled());
    }
    auto* broken = Car().GetTransform().Find("Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->GetGameObject().ActiveInHierarchy());
    // The wreck shows at once, in the frame the car stops being drawn.
    const auto* wreck = broken->GetGameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(wreck->IsActiveAndEnabled() && wreck->GetSprite());
    auto* animator = broken->GetGameObject().GetComponent<engine::Animator>();
    CarBody().SetGravityScale(1);
    // Far below the view and falling: waits until the wreck loop is 90 % through.
    Car().GetTransform().SetPosition({0, GameController::BottomLeftCorner().y - 50, 0});
    CarBody().SetVelocity({0, -1});
    CarBody().SetGravityScale(0);
    bool endedEarly = false;
    for (int frame = 0; frame < 200 && Controller().player; ++frame) {
        // Read before the frame, as the frame may take the car and its wreck away. Normalized time
        // counts whole loops too, so 1.92 means 92 % through the second loop. The limit is 0.85,
        // below the 90 %, because this reading is one frame old.
        const float played = animator->NormalizedTime();
        Frames(1);
        if (!Controller().player) {
            endedEarly = played - std::trunc(played) < 0.85f;
        }
    }
    // If the car never went, endedEarly would stay false as well, so this check has to stand
    // beside it.
    EXPECT_FALSE(Controller().player);
    EXPECT_FALSE(endedEarly);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Info, "Player died"));
}

} // namespace
} // namespace gametest
