/*
 * Covers the ways an enemy dies (bullets, a head jump, a siren, leaving the view, the end of the
 * game) and how it walks. Deaths are mostly recognised by counting exact log lines, so tests that
 * play several rounds clear the log after each. Enemies are either cloned from the theme or built
 * by hand to stand still where a position matters. Some tests call the handlers directly for exact
 * results, others let bullets and enemies move over frames, with the car usually pinned out of the
 * way.
 */
#include <cmath>
#include <stdexcept>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Gameplay/Bullet.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/Enemy.h"
#include "game/Player/CalculatorHelper.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::Enemy;
using Gameplay::GameController;
using Player::CalculatorHelper;
using Type = Enemy::DeathType;

class Enemies : public GameTest {
  protected:
    // A clone of the selected theme's first enemy template with `lives` lives.
    Enemy& Spawn(engine::Vector3 at, int lives = 1) {
        for (const auto& enemy : Themes::SkinManager::instance->GetSkinInfo().enemies) {
            // The number of lives must match exactly; a tougher enemy is not accepted in its
            // place.
            if (enemy->NumberOfLifes() == lives) {
                return *engine::Instantiate(enemy->GetGameObject(), at).GetComponent<Enemy>();
            }
        }
        ADD_FAILURE() << "the theme has no enemy with " << lives << " lives";
        // Leaves the test, since the recorded failure alone would not stop it and there is no
        // enemy to return.
        throw std::logic_error("no enemy");
    }

    // An enemy of our own that stands still, so that it stays where a test put it.
    Enemy& SpawnStanding(engine::Vector3 at, int lives = 1) {
        engine::GameObject& object = Scenes().ActiveScene().CreateObject("Standing enemy");
        object.SetTag("Enemy");
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::SpriteRenderer>().SetSize({0.9f, 0.8f});
        object.AddComponent<engine::BoxCollider2D>().SetSize({0.9f, 0.8f});
        // As a trigger the enemy reports overlaps without physically pushing the car or bullets
        // aside.
        object.GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
        return object.AddComponent<Enemy>(Enemy::Authored{lives, 10, 0, false, 4, {}, {}});
    }

    // A bullet like the car's, flying at `velocity`.
    engine::GameObject& Shoot(engine::Vector3 at, engine::Vector2 velocity) {
        engine::GameObject& object = Scenes().ActiveScene().CreateObject("Bullet");
        object.GetTransform().SetPosition(at);
        auto& body = object.AddComponent<engine::Rigidbody2D>();
        // Without gravity the bullet keeps the velocity it is given and flies in a straight line.
        body.SetGravityScale(0);
        auto& box = object.AddComponent<engine::BoxCollider2D>();
        box.SetSize({0.2f, 0.4f});
        box.SetTrigger(true);
        // The bullet takes a reference to its body, so the body has to be created first.
        object.AddComponent<Gameplay::Bullet>(engine::Ref<engine::Rigidbody2D>(body), 9.0f, 1);
        body.SetVelocity(velocity);
        return object;
    }

    // Compares the whole line, not a part of it, and returns a count so that tests can also catch
    // a death logged twice.
    static int Logged(std::string_view text) {
        int count = 0;
        for (const auto& line : engine::Log::Lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }

    static bool Flipped(const Enemy& enemy) {
        return enemy.GetGameObject().GetComponent<engine::SpriteRenderer>()->FlipX();
    }

    // Null until something has played a one-shot sound, so its presence stands for "a sound was
    // played".
    static engine::GameObject* OneShotCarrier() { return engine::FindObject("One shot sound"); }
};

TEST_F(Enemies, FatEnemyTakesTwoBulletsThenDiesFromTheSecond) {
    StartGame();
    engine::Ref<Enemy> fat = Spawn({0, 3, 0}, 2);
    ASSERT_TRUE(fat->IsFat());
    fat->TakeDamage(1);
    ASSERT_TRUE(fat);
    EXPECT_TRUE(fat->IsAlive());
    EXPECT_EQ(Logged("Enemy died FromBullet"), 0);
    EXPECT_NE(OneShotCarrier(), nullptr) << "the hit sounds";
    fat->TakeDamage(1);
    // The death is logged within the call itself, but the object is only expected to be gone a
    // frame later.
    EXPECT_EQ(Logged("Enemy died FromBullet"), 1);
    Frames(1);
    EXPECT_FALSE(fat);
}

TEST_F(Enemies, ABulletFlyingIntoAnEnemyTakesALifeAndIsGone) {
    StartGame();
    PinCar({-2, 0, 0});
    engine::Ref<Enemy> fat = SpawnStanding({1, 3, 0}, 2);
    // The bullet's top starts at 1.2 and the enemy's bottom is at 2.6, so at speed 9 they meet
    // after about 0.16 seconds.
    engine::Ref<engine::GameObject> bullet = Shoot({1, 1, 0}, {0, 9});
    Frames(30);
    EXPECT_FALSE(bullet) << "destroyed on its first hit";
    ASSERT_TRUE(fat);
    EXPECT_EQ(fat->NumberOfLifes(), 1);
    engine::Ref<engine::GameObject> second = Shoot({1, 1, 0}, {0, 9});
    Frames(30);
    EXPECT_FALSE(second);
    EXPECT_FALSE(fat);
    EXPECT_EQ(Logged("Enemy died FromBullet"), 1);
}

TEST_F(Enemies, ABulletReachingTwoEnemiesInOneStepHitsOnlyOne) {
    StartGame();
    PinCar({-2, 0, 0});
    engine::Ref<Enemy> first = SpawnStanding({1, 3, 0}, 2);
    engine::Ref<Enemy> second = SpawnStanding({1.2f, 3, 0}, 2);
    // The bullet spans x 1.0 to 1.2, inside both enemies' boxes, so it reaches the two at the same
    // height and moment.
    engine::Ref<engine::GameObject> bullet = Shoot({1.1f, 1, 0}, {0, 9});
    Frames(30);
    EXPECT_FALSE(bullet);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Four lives less one. Which enemy is hit is left open, as it depends on the order of the
    // contacts.
    EXPECT_EQ(first->NumberOfLifes() + second->NumberOfLifes(), 3) << "one life taken in all";
}

TEST_F(Enemies, BulletsPassThroughOtherTriggersAndStayOnTheEdgeOfTheView) {
    StartGame();
    PinCar({-2, 0, 0});
    engine::GameObject& fake = Scenes().ActiveScene().CreateObject("Fake enemy");
    fake.SetTag("Enemy");
    fake.GetTransform().SetPosition({1, 2, 0});
    // Has the tag and a trigger but no Enemy component, so the bullet cannot rely on the tag
    // alone.
    fake.AddComponent<engine::BoxCollider2D>().SetTrigger(true);
    engine::Ref<engine::GameObject> through = Shoot({1, 1, 0}, {0, 4});
    Frames(20);
    EXPECT_TRUE(through) << "an Enemy-tagged object without an Enemy is ignored";

    const float right = GameController::TopRightCorner().x;
    // Without speed the bullet rests exactly on the border, which still counts as inside; a
    // hundredth beyond it does not.
    engine::Ref<engine::GameObject> edge = Shoot({right, 0, 0}, {0, 0});
    Frames(3);
    ASSERT_TRUE(edge);
    edge->GetTransform().SetPosition({right + 0.01f, 0, 0});
    Frames(3);
    EXPECT_FALSE(edge);
}

// The car's bottom compared with the enemy's top lowered by 0.3: at or above it is a head
// jump, anything lower wrecks the car.
TEST_F(Enemies, FallingCarKillsByLandingOnTheHeadDownToTheExactEdge) {
    struct Case {
        float belowEdge;
        bool headJump;
    };
    for (const Case c : {Case{0, true}, Case{-0.2f, true}, Case{0.01f, false}}) {
        SCOPED_TRACE(c.belowEdge);
        Boot();
        StartGame();
        Enemy& enemy = SpawnStanding({0, 40, 0});
        Frames(1);
        const float carHeight =
            Car().GetGameObject().GetComponent<engine::SpriteRenderer>()->WorldSize().y;
        // For an enemy 0.8 high the edge is 40 + 0.4 - 0.3 = 40.1. The three cases then put the
        // car's bottom at 40.1, 40.3 and 40.09.
        const float edge = 40 + enemy.Height() * 0.5f - 0.3f;
        float y = edge - c.belowEdge + carHeight * 0.5f;
        // Adding and then subtracting half the car's height may round to just under the edge, so y
        // is nudged up by the smallest float steps until it does not.
        while (c.belowEdge == 0 && y - carHeight * 0.5f < edge) {
            y = std::nextafter(y, 1e9f); // the bottom exactly on the edge, not a rounding below
        }
        PinCar({0, y, 0});
        // Undoes the pinning, so that the car is an ordinary falling body when the contact
        // arrives.
        CarBody().SetType(engine::Rigidbody2D::BodyType::Dynamic);
        CarBody().SetVelocity({0, -3});
        auto* collider = enemy.GetGameObject().GetComponent<engine::BoxCollider2D>();
        // Called directly, with no frame in between, so the height compared is exactly the one set
        // above.
        Car().OnTriggerEnter2D(*collider);
        EXPECT_EQ(Car().IsAlive(), c.headJump);
        if (c.headJump) {
            EXPECT_EQ(CarBody().Velocity().y,
                      CalculatorHelper::CalculateVerticalVelocity(enemy.JumpKillHeight()));
            EXPECT_TRUE(enemy.ShouldFall());
            // With its collider off, the falling enemy cannot touch the car a second time.
            EXPECT_FALSE(collider->IsEnabled());
            EXPECT_EQ(Logged("Enemy died FromHeadJump"), 1);
        }
        // The count of one death per round holds only if earlier rounds leave no lines behind.
        engine::Log::Clear();
    }
}

TEST_F(Enemies, HeadJumpedEnemyFallsAtItsSpeedAndLeavesBelowTheView) {
    StartGame();
    PinCar({-2, 0, 0});
    engine::Ref<Enemy> enemy = SpawnStanding({0, 20, 0});
    Frames(1);
    enemy->Die(Type::FromHeadJump);
    const float start = enemy->GetTransform().Position().y;
    Frames(FrameRate); // one second
    // Ten units in one second, a steady fall rather than one that gathers speed.
    EXPECT_NEAR(enemy->GetTransform().Position().y, start - 10, 0.25f) << "falls at its speed";
    EXPECT_EQ(Logged("Enemy died FlyOver"), 0);
    // Waits at most ten seconds for the enemy to leave the view and be destroyed.
    for (int frame = 0; frame < 10 * FrameRate && enemy; ++frame) {
        Frames(1);
    }
    ASSERT_FALSE(enemy);
    EXPECT_EQ(Logged("Enemy died FromHeadJump"), 1);
    // The same enemy logs a second death when it drops out of the view, after the one from the
    // head jump.
    EXPECT_EQ(Logged("Enemy died FlyOver"), 1);
}

TEST_F(Enemies, RisingCarIsWreckedUnlessItCarriesASiren) {
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying);
        Boot();
        StartGame();
        Enemy& enemy = SpawnStanding({0, 40, 0});
        Frames(1);
        if (carrying) {
            for (const auto& booster : Themes::SkinManager::instance->GetSkinInfo().boosters) {
                if (booster->GetGameObject().CompareTag("DynamicBooster")) {
                    engine::GameObject& siren = engine::Instantiate(
                        booster->GetGameObject(), Car().GetTransform().Position());
                    // Hands the siren over through the car's own trigger handler instead of
                    // waiting for physics to bring them together.
                    Car().OnTriggerEnter2D(*siren.GetComponent<engine::BoxCollider2D>());
                }
            }
            ASSERT_NE(Car().CarriedBooster(), nullptr);
        }
        // Set after the pickup, because taking a siren throws the car up and would overwrite this
        // speed.
        CarBody().SetVelocity({0, 5});
        Car().OnTriggerEnter2D(*enemy.GetGameObject().GetComponent<engine::BoxCollider2D>());
        // Exactly one of the two survives: the car if it carries a siren, otherwise the enemy.
        EXPECT_EQ(Car().IsAlive(), carrying);
        EXPECT_EQ(enemy.IsAlive(), !carrying);
        EXPECT_EQ(Logged("Enemy died FromSiren"), carrying ? 1 : 0);
        // A carrying car keeps its speed of 5, while a wrecked one loses half of it.
        EXPECT_EQ(CarBody().Velocity().y, carrying ? 5.0f : 2.5f);
        engine::Log::Clear();
    }
}

TEST_F(Enemies, WalkBetweenTheEdgesAndStandStillWithoutSpeed) {
    StartGame();
    const float left = GameController::BottomLeftCorner().x;
    engine::Ref<Enemy> walker = Spawn({left + 0.5f, 2, 0});
    Enemy& standing = SpawnStanding({0.3f, 3, 0});
    Frames(1);
    // The margin is 1 from the edge of the view, so an enemy starting at 0.5 is moved to 1 and
    // turned round.
    EXPECT_EQ(walker->GetTransform().Position().x, left + 1) << "put back inside the margin";
    EXPECT_TRUE(Flipped(*walker));
    const float x = walker->GetTransform().Position().x;
    Frames(4);
    EXPECT_GT(walker->GetTransform().Position().x, x) << "sent right";
    EXPECT_EQ(standing.GetTransform().Position().x, 0.3f);
    EXPECT_FALSE(Flipped(standing));
}

TEST_F(Enemies, WebLayoutDoublesTheWalkingSpeed) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web);
        // The wide 1280 by 720 screen gives the web layout, the tall 540 by 960 one does not.
        Boot(web ? 1280 : 540, web ? 720 : 960);
        StartGame();
        ASSERT_EQ(Utils::GameSettings::IsWeb(), web);
        Enemy& enemy = Spawn({0, 3, 0});
        // The template's own speed stays undoubled; only the clone's changes. Spawn picks the
        // first enemy with one life, so the theme's front enemy must have the same speed as that
        // one.
        EXPECT_EQ(enemy.HorizontalMovementSpeed(), Themes::SkinManager::instance->GetSkinInfo()
                                                           .enemies.front()
                                                           ->HorizontalMovementSpeed() *
                                                       (web ? 2.0f : 1.0f));
    }
}

TEST_F(Enemies, TheEndOfTheGameRemovesEveryEnemySilently) {
    StartGame();
    Utils::GameSettings::SetSoundsSettings(false); // the game-over clip would play otherwise
    engine::Ref<Enemy> one = Spawn({0, 3, 0});
    engine::Ref<Enemy> two = Spawn({1, 4, 0}, 2);
    Frames(1);
    Controller().EndGame();
    Frames(1);
    EXPECT_FALSE(one);
    EXPECT_FALSE(two);
    // Enemies removed by the end of the game are logged as FlyOver too, although they never left
    // the view.
    EXPECT_EQ(Logged("Enemy died FlyOver"), 2);
    EXPECT_EQ(OneShotCarrier(), nullptr);
}

} // namespace
} // namespace gametest
