#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Bot/BotPilot.h"
#include "game/Bot/BotPlayer.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/Platform.h"
#include "game/Scenes/Simulation.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Gameplay::Enemy;
using Gameplay::GameController;
using Scenes::Simulation;

// Left alone the car bounces in place (about 20 high in a minute); the bot climbs.
TEST(Bot, ClimbsFarAboveWhereTheCarGetsAlone) {
    engine::Log::SetEcho(false);
    struct Case {
        const char* theme;
        bool web;
        std::uint32_t seed;
    };
    for (const Case c :
         {Case{"Pies", false, 1}, Case{"Woods", true, 2}, Case{"Geometric", false, 1}}) {
        Simulation::Options options;
        options.seed = c.seed;
        options.seconds = 45;
        options.theme = *Themes::SkinFromName(c.theme);
        options.web = c.web;
        options.bot = true;
        const Simulation::Result result = Simulation::Run(options);
        const std::string line = Simulation::ToJson(result);
        ASSERT_EQ(result.error, "") << line;
        EXPECT_GT(result.maxHeight, 90) << line;
        EXPECT_EQ(result.endedBy, "time") << line;
    }
    engine::Log::SetEcho(true);
}

// A view with the car over a platform whose top is at height 0 in the middle of the view.
class Pilot : public testing::Test {
  protected:
    Pilot() {
        view.left = -3;
        view.right = 3;
        view.bottom = -2;
        view.top = 8;
        view.step = 1.0f / 60;
        view.car.half = {0.4f, 0.25f};
        view.car.solidHalf = {0.4f, 0.2f};
        view.car.touchHalf = {0.4f, 0.25f};
        view.car.alive = true;
        view.platforms.push_back(Surface(0, 0));
    }

    static Bot::SeenPlatform Surface(float x, float top) {
        Bot::SeenPlatform platform;
        platform.position = {x, top - 0.1f};
        platform.half = {0.5f, 0.1f};
        platform.jumpHeight = 4.4f;
        platform.tracked = true;
        return platform;
    }

    // The car resting on the first platform, thrown up or coming down on it.
    void Car(float velocityY) {
        view.time += 0.1;
        view.car.position = {0, 0.2f + (velocityY < 0 ? 2.0f : 0.0f)};
        view.car.velocity = {0, velocityY};
    }

    float Bounce() const { return std::sqrt(2 * view.gravity * 4.4f); }

    Bot::BotView view;
    Bot::BotPilot pilot;
};

// Coming down on the only platform in sight, the bot keeps to it; once bounced, a platform a
// little higher to the left is the better landing and the car steers there, instead of
// bouncing in place on the one it was kept on.
TEST_F(Pilot, ABounceLetsABetterLandingReplaceTheOneKept) {
    Car(-5);
    EXPECT_FLOAT_EQ(pilot.Decide(view).tilt, 0);
    view.platforms.push_back(Surface(-1.25f, 1.0f));
    Car(Bounce());
    EXPECT_LT(pilot.Decide(view).tilt, 0);
}

// On the physics step the car tops out a little short of its jump height, but a platform that
// high is still landed on (its underside catches the car): the bot steers for it.
TEST_F(Pilot, SteersForAPlatformExactlyOneJumpHeightUp) {
    view.platforms.push_back(Surface(1.5f, 4.4f));
    Car(Bounce());
    EXPECT_GT(pilot.Decide(view).tilt, 0);
}

class BotInTheGame : public GameTest {};

// The bot leads its shots by the game's own aiming rule: a walking enemy high above the car,
// which bounces on one platform, is hit twice.
TEST_F(BotInTheGame, ShootsAWalkingEnemyAbove) {
    StartGame();
    const Themes::Skin& skin = Themes::SkinManager::instance->GetSkinInfo();
    engine::Instantiate(skin.staticPlatform->GetGameObject(), {0, 5.5f, 0});
    // A fast walker: a shot aimed where it is, not where it will be, misses it.
    engine::GameObject& walker = Scenes().ActiveScene().CreateObject("Walker");
    walker.SetTag("Enemy");
    walker.GetTransform().SetPosition({-2, 14, 0});
    walker.AddComponent<engine::SpriteRenderer>().SetSize({0.9f, 0.8f});
    walker.AddComponent<engine::BoxCollider2D>().SetSize({0.9f, 0.8f});
    walker.GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
    Enemy* fat = &walker.AddComponent<Enemy>(Enemy::Authored{2, 10, 4, false, 4, {}, {}});
    engine::Ref<Enemy> target = *fat;
    const Bot::BotPlayer& bot =
        Scenes().ActiveScene().CreateObject("Bot").AddComponent<Bot::BotPlayer>();
    const int killed = Enemy::KilledCount;
    for (int frame = 0; frame < 6 * FrameRate && target; ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(target) << "two hits within six seconds";
    EXPECT_LE(bot.ShotsFired(), 3) << "at most one miss";
    EXPECT_EQ(Enemy::KilledCount, killed + 1);
    EXPECT_TRUE(Car().IsAlive());
    EXPECT_FALSE(GameController::IsGamePaused()) << "its taps keep clear of the pause button";
}

} // namespace
} // namespace gametest
