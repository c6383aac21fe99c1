#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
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
        EXPECT_EQ(engine::Input::Source(), nullptr) << "the devices are given back";
    }
    engine::Log::SetEcho(true);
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
