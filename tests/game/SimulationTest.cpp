/*
 * Runs whole simulated games without a player's input and checks the figures each run reports. One
 * test goes through every theme in both layouts and puts bounds on the level and the scene; the
 * other repeats a run to check that a seed fixes the outcome. Log echo is turned off before the
 * runs.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/Scenes/Simulation.h"

namespace {

using Scenes::Simulation;

// A car without input in every theme and both layouts: the level it flies through never
// leaves a gap the car cannot jump, and the scene does not fill up.
TEST(Simulation, EveryThemeKeepsItsPlatformsInReachAndTheSceneBounded) {
    engine::Log::SetEcho(false);
    for (const auto name : Themes::SkinNames) {
        for (const bool web : {false, true}) {
            Simulation::Options options;
            options.seed = 11;
            options.seconds = 20;
            // The name comes from the list of skins itself, so the lookup finds a skin and its
            // result can be dereferenced directly.
            options.theme = *Themes::SkinFromName(name);
            options.web = web;
            const Simulation::Result result = Simulation::Run(options);
            // The same text serves as the message of every check and as the input of the parser
            // further down.
            const std::string line = Simulation::ToJson(result);
            ASSERT_EQ(result.error, "") << line;
            EXPECT_EQ(result.unreachableGaps, 0) << line;
            EXPECT_GT(result.platformsCreated, 20) << line;
            EXPECT_LT(result.maxLiveObjects, 400u) << line;
            EXPECT_GT(result.maxHeight, 5) << line << " (the first throw alone lifts the car)";
            // How a run ends depends on the level, so any of the three known endings will do.
            EXPECT_TRUE(result.endedBy == "fall" || result.endedBy == "enemy" ||
                        result.endedBy == "time")
                << line;
            EXPECT_LE(result.enemiesKilled, result.enemiesCreated) << line;
            const auto json = nlohmann::json::parse(line);
            EXPECT_EQ(json.at("theme"), name);
            EXPECT_EQ(json.at("layout"), web ? "web" : "mobile");
        }
    }
    engine::Log::SetEcho(true);
}

TEST(Simulation, SameSeedSameRun) {
    engine::Log::SetEcho(false);
    Simulation::Options options;
    options.seed = 5;
    options.seconds = 15;
    const Simulation::Result first = Simulation::Run(options);
    const Simulation::Result second = Simulation::Run(options);
    // Both runs share one process, so state left behind by the first would make the second differ.
    // That is why even the height is compared exactly.
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.maxHeight, second.maxHeight);
    EXPECT_EQ(first.platformsCreated, second.platformsCreated);
    EXPECT_EQ(first.endedBy, second.endedBy);
    engine::Log::SetEcho(true);
}

} // namespace
