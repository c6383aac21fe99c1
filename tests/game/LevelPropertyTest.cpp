#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/Scenes/Simulation.h"

namespace {

using Scenes::Simulation;

struct Layout {
    const char* theme;
    bool web;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.theme << (layout.web ? " web" : " mobile");
}

// 200 seeded two-minute games played by the bot, 25 in each theme and layout (one test each,
// so ctest spreads them): the level never leaves a carrying platform out of reach of the one
// below, and the scene does not fill up as the game goes on.
class LevelProperty : public testing::TestWithParam<Layout> {};

// The scene's own objects (camera, backdrop, bottom decoration, both UI layouts: about 70),
// two views of start platforms (about 30), a batch of ten above the view and what stands on
// platforms and flies (boosters, enemies, bullets: a dozen or two) stay well under this. The bot
// passes some 350 platforms in two minutes, so a kind of object that is never removed below
// the view breaks the bound within a game.
constexpr std::size_t LiveObjectBound = 200;
constexpr int SeedsPerLayout = 25;

TEST_P(LevelProperty, EveryCarryingPlatformIsInReachAndTheSceneStaysBounded) {
    engine::Log::SetEcho(false);
    const Layout layout = GetParam();
    int platforms = 0;
    for (int i = 0; i < SeedsPerLayout; ++i) {
        Simulation::Options options;
        options.seed = static_cast<std::uint32_t>(1000 + i);
        options.seconds = 120;
        options.theme = *Themes::SkinFromName(layout.theme);
        options.web = layout.web;
        options.bot = true;
        const Simulation::Result result = Simulation::Run(options);
        const std::string line = Simulation::ToJson(result);
        ASSERT_EQ(result.error, "") << line;
        EXPECT_EQ(result.unreachableGaps, 0) << line;
        EXPECT_LT(result.maxLiveObjects, LiveObjectBound) << line;
        platforms += result.platformsCreated;
    }
    EXPECT_GT(platforms, SeedsPerLayout * 200) << "the bot climbed through much of the level";
    engine::Log::SetEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Bot, LevelProperty,
                         testing::Values(Layout{"Pies", false}, Layout{"Pies", true},
                                         Layout{"Barriers", false}, Layout{"Barriers", true},
                                         Layout{"Geometric", false}, Layout{"Geometric", true},
                                         Layout{"Woods", false}, Layout{"Woods", true}),
                         [](const testing::TestParamInfo<Layout>& tested) {
                             return std::string(tested.param.theme) +
                                    (tested.param.web ? "Web" : "Mobile");
                         });

} // namespace
