// The UI's share of a frame on a busy menu: a leaderboard of 100 rows (place and login, points)
// in a scroll view, with a header and buttons on a 540x960 screen. "Frame" is the per-frame
// work without drawing (layout, pointer routing while a drag scrolls the list, scroll
// physics); "Draw" lays out and draws the canvas into an off-screen target.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <memory>
#include <string>

namespace {

using namespace engine;

// The rect is added before the object is returned, so callers can chain further components onto an
// object that already has its placement. The returned reference belongs to the scene.
GameObject& Child(Scene& scene, const std::string& name, GameObject& parent,
                  const RectPlacement& placement) {
    GameObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>(placement);
    return object;
}

RectPlacement Fill() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// The leaderboard screen, built into the active scene.
void BuildLeaderboard(Scene& scene) {
    GameObject& root = scene.CreateObject("LeaderboardCanvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().SetReferenceResolution({540, 960});
    Child(scene, "Background", root, Fill())
        .AddComponent<UiImage>()
        .SetColor({0.1f, 0.1f, 0.2f, 1});
    GameObject& back =
        Child(scene, "BackButton", root, {{0, 1}, {0, 1}, {0, 1}, {120, 60}, {20, -20}});
    back.AddComponent<UiImage>().SetCornerRadius(16);
    back.AddComponent<Button>();
    Child(scene, "Text", back, Fill()).AddComponent<Text>("Back", 28.0f, Color::White());

    GameObject& view =
        Child(scene, "Scroll", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -200}, {0, -60}});
    view.AddComponent<UiImage>().SetColor({1, 1, 1, 0.05f});
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.SetHorizontal(false);
    GameObject& content =
        Child(scene, "Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    list.spacing = 6;
    list.childControlWidth = true;
    list.childForceExpandWidth = true;
    // The content starts with zero height, and the fitter takes its height from what the layout
    // group prefers, so it follows the number of rows.
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
    // The content's RectTransform exists by now because Child adds it on creation.
    scroll.SetContent(content.GetComponent<RectTransform>());
    // A hundred rows of 56 units with gaps of 6 come to 100 * 56 + 99 * 6 = 6194 units, far more
    // than the 960 of the reference height, so there is something to scroll.
    for (int i = 0; i < 100; ++i) {
        GameObject& row =
            Child(scene, "Row", content, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {400, 56}, {}});
        row.AddComponent<UiImage>().SetCornerRadius(10);
        Child(scene, "PlaceAndName", row, Fill())
            .AddComponent<Text>(std::to_string(i + 1) + ". player_" + std::to_string(i), 24.0f)
            .SetAlignment(TextAnchor::MiddleLeft);
        // Scores fall by 37 a row, from 100000 in the first to 100000 - 99 * 37 = 96337 in the
        // last, so no two rows share a score text.
        Child(scene, "Score", row, Fill())
            .AddComponent<Text>(std::to_string(100000 - i * 37), 24.0f)
            .SetAlignment(TextAnchor::MiddleRight);
    }
}

// The setup both benchmarks share. Construction ends with one frame, so the first run over the new
// scene falls outside the timed loops.
struct Menu {
    Menu() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>(Engine::Options{});
        // The engine's input now comes from this struct's own source, which lets a benchmark
        // script the pointer.
        Input::SetSource(&input);
        BuildLeaderboard(engine->Scenes().ActiveScene());
        Step();
    }
    // The engine is torn down while the input source is still alive.
    ~Menu() { engine.reset(); }
    void Step() { engine->RunFrame(); }

    InputSource input;
    std::unique_ptr<Engine> engine;
};

void Frame(benchmark::State& state) {
    Menu menu;
    float y = 300;
    // Pressed before the timed loop and not released in it, so the moves below come from a held
    // pointer.
    menu.input.PressPointer({270, y});
    for (auto _ : state) {
        // Drag the list up and down, 4 units a frame.
        y += (static_cast<int>(y) / 200) % 2 == 0 ? 4.0f : -4.0f;
        // The move is set before the step, so the frame being timed is the one that handles it.
        menu.input.MovePointer({270, y});
        menu.Step();
    }
}
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

void Draw(benchmark::State& state) {
    Menu menu;
    auto renderer = Renderer::CreateOffscreen(540, 960);
    // The pass keeps a reference to the menu. The menu is declared before the renderer, so it is
    // destroyed after it.
    renderer->AddPass(Renderer::UiOrder,
                      [&menu](Renderer& target) { menu.engine->Ui().DrawAll(target); });
    // The timed loop does not step the engine, so its draws all show the menu as this frame leaves
    // it.
    menu.Step();
    for (auto _ : state) {
        renderer->DrawFrame(Color::Black(), true);
    }
}
BENCHMARK(Draw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
