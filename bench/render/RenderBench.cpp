// Drawing costs on the headless (software) target at the phone size 540 x 960: a world frame
// of N theme sprites through the camera, and rasterising one SVG at its shown size (what a
// texture-cache miss costs). Run: build/release/bench/render_bench
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* PlatformArt = "art/Pies/platform.svg";

void BM_WorldFrame(benchmark::State& state) {
    // SDL reads this variable when it opens audio, so it has to be set before App::Open. The dummy
    // driver needs no sound device, and the final 1 replaces a value that is already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto app = engine::App::Open({});
    engine::Engine& engine = app->GetEngine();
    engine::Scene& scene = engine.Scenes().ActiveScene();
    engine::GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    eye.AddComponent<engine::Camera>();
    const auto sprite = engine::Sprite::Load(PlatformArt);
    if (!sprite) {
        state.SkipWithError("theme art missing");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& platform = scene.CreateObject("Platform");
        // Five columns one unit apart, from x = -2 to 2, with rows 0.8 apart going up from y = -5.
        // For i = 7 the column is 2 and the row 1, which gives x = 0 and y = -4.2. The row depends
        // on i / 5 being an integer division.
        platform.GetTransform().SetPosition(
            {static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) * 0.8f - 5.0f, 0.0f});
        platform.AddComponent<engine::SpriteRenderer>(sprite, engine::Vector2{1.2f, 0.3f});
    }
    // One whole untimed frame, so that work only the first frame has to do stays out of the
    // figure. The loop then repeats the drawing alone.
    engine.RunFrame();
    for (auto _ : state) {
        app->GetHost().GetRenderer().DrawFrame(engine::Color::Black(), true);
    }
    // Counts sprites, not frames, so the rate can be compared between the three scene sizes.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldFrame)->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RasteriseSvg(benchmark::State& state) {
    const auto sprite = engine::Sprite::Load(PlatformArt);
    if (!sprite) {
        state.SkipWithError("theme art missing");
        return;
    }
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The height is a quarter of the width, the same 4 to 1 shape as the 1.2 by 0.3 platforms
        // above: 128 x 32 and 512 x 128, sixteen times the pixels.
        benchmark::DoNotOptimize(sprite->Rasterise(width, width / 4));
    }
}
BENCHMARK(BM_RasteriseSvg)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
