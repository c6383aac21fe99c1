// A run of the app owns what it set up: a second run in the same process, after the first
// ended, starts exactly as fresh as the first.
#include "engine/app/App.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    std::vector<float> draws;
    float gravity = 0;
    int frameRate = 0;
    std::uint64_t frames = 0;
    std::size_t canvases = 0;
};

// One run: what it finds at its start, then it changes everything it can.
Seen OneRun() {
    Seen seen;
    engine::App::Options options;
    options.seed = 11;
    const auto app = engine::App::Open(options);
    EXPECT_NE(app, nullptr);
    EXPECT_EQ(engine::Host::Current(), &app->GetHost());
    seen.gravity = engine::Physics2D::Gravity().y;
    seen.frameRate = engine::Time::TargetFrameRate();
    seen.frames = engine::Time::FrameCount();
    seen.canvases = engine::EventSystem::Current().CanvasesInDrawOrder().size();
    for (int i = 0; i < 3; ++i) {
        seen.draws.push_back(engine::Random::Value());
    }
    engine::GameObject& ui = app->GetEngine().Scenes().ActiveScene().CreateObject("Canvas");
    ui.AddComponent<engine::RectTransform>();
    ui.AddComponent<engine::Canvas>();
    engine::Physics2D::SetGravity({0, -2});
    engine::Time::SetTargetFrameRate(25);
    app->GetEngine().RunFrames(5);
    EXPECT_EQ(engine::EventSystem::Current().CanvasesInDrawOrder().size(), 1u);
    return seen;
}

TEST(App, ASecondRunAfterTheFirstStartsAsFreshAsTheFirst) {
    engine::Log::SetEcho(false);
    const Seen first = OneRun();
    EXPECT_EQ(engine::Host::Current(), nullptr);
    const Seen second = OneRun();
    EXPECT_EQ(second.draws, first.draws) << "the same seed draws the same numbers";
    EXPECT_FLOAT_EQ(second.gravity, engine::Physics2D::DefaultGravity.y);
    EXPECT_FLOAT_EQ(first.gravity, second.gravity);
    EXPECT_EQ(second.frameRate, 60);
    EXPECT_EQ(second.frames, 0u);
    EXPECT_EQ(second.canvases, 0u) << "no canvas of the first run is left";
    engine::Log::SetEcho(true);
}

} // namespace
