#include "game/Scenes/GameScene.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/BackdropScroll.h"
#include "game/Gameplay/CameraFollow.h"
#include "game/Gameplay/FirstPlayHints.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/LevelGenerator.h"
#include "game/Gameplay/RivalMarks.h"
#include "game/Scenes/GameOverCanvasBuilder.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/Themes/ThemeAssets.h"

namespace Scenes {

namespace {

using engine::GameObject;
using engine::Vector2;
using Gameplay::GameController;

// Half the height of the start view seen from `distance`.
float HalfHeightAt(float distance) {
    return distance * std::tan(GameScene::FieldOfView * 0.5f * 3.1415927f / 180.0f);
}

// Backdrop and bottom decoration are rows of seamless tiles, wide enough for a landscape view.
constexpr int TileCount = 5;
constexpr float BackdropTileWidth = 6.5f;
constexpr float BackdropAspect = 540.0f / 1920.0f;
constexpr float BottomTileWidth = 4.5f;
constexpr float BottomAspect = 540.0f / 240.0f;
constexpr int BackdropOrder = -100;
constexpr float BackdropParallax = 0.25f;
constexpr int BottomOrder = -50;
// Start platforms this far apart leave a little air between them.
constexpr float StartPlatformSpacing = 0.5f;

const engine::Color Shade{0.0f, 0.0f, 0.0f, 0.55f};
const engine::Color LabelColor{0.15f, 0.12f, 0.1f, 1.0f};
const engine::Color HintCard{1.0f, 0.98f, 0.93f, 0.88f};
const engine::Color RivalLine{1.0f, 0.98f, 0.93f, 0.7f};
// The score and the pause button take this much of the top of the screen.
constexpr float TopBarHeight = 120;

// A row of `TileCount` tiles centred on `parent`; the first is on the parent itself.
engine::SpriteRenderer& TileRow(engine::Scene& scene, GameObject& parent, Vector2 tile, int order) {
    auto& first = parent.AddComponent<engine::SpriteRenderer>();
    first.SetSize(tile);
    first.SetSortingOrder(order);
    for (int i = 1; i < TileCount; ++i) {
        const int side = i % 2 == 1 ? 1 : -1;
        const float x = static_cast<float>(side * ((i + 1) / 2)) * tile.x;
        GameObject& copy =
            scene.CreateObject(parent.Name() + " " + std::to_string(i), &parent.GetTransform());
        copy.GetTransform().SetLocalPosition({x, 0, 0});
        auto& renderer = copy.AddComponent<engine::SpriteRenderer>();
        renderer.SetSize(tile);
        renderer.SetSortingOrder(order);
    }
    return first;
}

engine::RectTransform& Rect(GameObject& object, engine::RectPlacement placement) {
    return object.AddComponent<engine::RectTransform>(placement);
}

engine::RectPlacement Corner(Vector2 anchor, Vector2 size, Vector2 offset) {
    return {anchor, anchor, {0.5f, 0.5f}, size, offset};
}

engine::RectPlacement Fill() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

GameObject& UiObject(engine::Scene& scene, const char* name, GameObject& parent,
                     engine::RectPlacement placement) {
    GameObject& object = scene.CreateObject(name, &parent.GetTransform());
    Rect(object, placement);
    return object;
}

engine::Text& Label(engine::Scene& scene, GameObject& parent, const char* name,
                    const std::string& text, engine::RectPlacement placement, float size,
                    engine::Color color) {
    GameObject& object = UiObject(scene, name, parent, placement);
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

// The score icon with its number to the right of the star.
GameObject& Star(engine::Scene& scene, GameObject& parent, engine::RectPlacement placement) {
    GameObject& star = UiObject(scene, "Star", parent, placement);
    star.AddComponent<engine::UiImage>().SetPreserveAspect(true);
    const engine::RectPlacement digits{{95.0f / 260.0f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Label(scene, star, "ScoreText", "0", digits, placement.sizeDelta.y * 0.55f, LabelColor);
    return star;
}

// A button of the pause screen, in the look of every other button of the app.
engine::Button& TextButton(engine::Scene& scene, GameObject& parent, const char* name,
                           const char* text, float y, std::function<void()> action,
                           bool secondary) {
    engine::Button& button = ScreenWidgets::TextButton(
        scene, parent, name, text, Corner({0.5f, 0.5f}, {300, 84}, {0, y}), secondary);
    button.onClick += std::move(action);
    return button;
}

// Runs `call` on the live controller, if there is one.
std::function<void()> OnController(void (GameController::*call)()) {
    return [call] {
        if (GameController* controller = GameController::instance) {
            (controller->*call)();
        }
    };
}

GameObject& LayoutCanvas(engine::Scene& scene, const char* name, GameObject& root,
                         Vector2 reference, int order) {
    GameObject& object = scene.CreateObject(name, &root.GetTransform());
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.SetReferenceResolution(reference);
    canvas.SetSortingOrder(order);
    Rect(object, Fill());
    return object;
}

// Where the in-game and pause elements go: a safe-area panel in the mobile layout.
GameObject& Content(engine::Scene& scene, GameObject& canvas, bool mobile) {
    if (!mobile) {
        return canvas;
    }
    GameObject& safe = UiObject(scene, "SafeArea", canvas, Fill());
    safe.AddComponent<engine::SafeArea>();
    return safe;
}

// The first-play hints: a light card low over the play area that lets the pointer through.
void Hints(engine::Scene& scene, GameObject& parent, bool mobile) {
    GameObject& hints = UiObject(scene, "Hints", parent, Fill());
    // Across most of the width, so it fits every screen shape, also a window turned to the
    // other shape during the game.
    const float side = 0.05f, height = mobile ? 72.0f : 96.0f;
    GameObject& panel = UiObject(
        scene, "Panel", hints,
        {{side, 0}, {1 - side, 0}, {0.5f, 0.5f}, {0, height}, {0, mobile ? 250.0f : 200.0f}});
    auto& card = panel.AddComponent<engine::UiImage>();
    card.SetColor(HintCard);
    card.SetCornerRadius(height * 0.5f);
    card.SetRaycastTarget(false);
    auto& text = Label(scene, panel, "Text", "", Fill(), mobile ? 26.0f : 40.0f, LabelColor);
    text.SetStyle(engine::FontStyle::Bold);
    text.SetBestFit(true, 12);
    hints.AddComponent<Gameplay::FirstPlayHints>(&card, &text);
}

// The rival marks over the whole screen (their heights are shares of the view), under the
// score and the hints: each a thin line to the right edge with a tag for the login.
void RivalMarks(engine::Scene& scene, GameObject& canvas, bool mobile) {
    GameObject& marks = UiObject(scene, "RivalMarks", canvas, Fill());
    const float k = mobile ? 1.0f : 1.5f;
    const Vector2 size{230 * k, 34 * k};
    GameObject& mark = scene.CreateTemplate("RivalMark", &marks);
    Rect(mark, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, size, {0, 0}});
    auto& line =
        UiObject(scene, "Line", mark, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 3 * k}, {0, 0}})
            .AddComponent<engine::UiImage>();
    line.SetColor(RivalLine);
    line.SetRaycastTarget(false);
    GameObject& tag = UiObject(scene, "Tag", mark,
                               {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150 * k, size.y}, {-6 * k, 0}});
    auto& card = tag.AddComponent<engine::UiImage>();
    card.SetColor(HintCard);
    card.SetCornerRadius(size.y * 0.5f);
    card.SetRaycastTarget(false);
    auto& login = Label(scene, tag, "Text", "",
                        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-size.y, 0}, {0, 0}}, 20 * k, LabelColor);
    login.SetStyle(engine::FontStyle::Bold);
    login.SetWrap(false);
    login.SetBestFit(true, 12 * k);
    login.SetEllipsis(true);
    marks.AddComponent<Gameplay::RivalMarks>(&mark, TopBarHeight);
}

GameObject& Layout(engine::Scene& scene, const char* name, bool mobile) {
    const Vector2 reference = mobile ? Vector2{540, 960} : Vector2{1920, 1080};
    GameObject& root = scene.CreateObject(name);

    GameOverCanvasBuilder::Build(scene, LayoutCanvas(scene, "GameOverCanvas", root, reference, 20),
                                 mobile);

    GameObject& game = LayoutCanvas(scene, "GameUICanvas", root, reference, 0);
    RivalMarks(scene, game, mobile);
    GameObject& gameContent = Content(scene, game, mobile);
    Star(scene, gameContent, Corner({0, 1}, {234, 81}, {137, -60}));
    GameObject& pause =
        UiObject(scene, "PauseButton", gameContent, Corner({1, 1}, {90, 90}, {-65, -60}));
    pause.AddComponent<engine::UiImage>().SetPreserveAspect(true);
    pause.AddComponent<engine::Button>().onClick += OnController(&GameController::PauseGame);
    Hints(scene, gameContent, mobile);

    GameObject& paused = LayoutCanvas(scene, "PauseCanvas", root, reference, 10);
    UiObject(scene, "Shade", paused, Fill()).AddComponent<engine::UiImage>().SetColor(Shade);
    GameObject& pausedContent = Content(scene, paused, mobile);
    Star(scene, pausedContent, Corner({0.5f, 0.5f}, {312, 108}, {0, 290}));
    GameObject& car =
        UiObject(scene, "CarImage", pausedContent, Corner({0.5f, 0.5f}, {270, 180}, {0, 120}));
    car.AddComponent<engine::UiImage>().SetPreserveAspect(true);
    // Escape, the way back, continues the game.
    TextButton(scene, pausedContent, "ContinueButton", "Continue", -40,
               OnController(&GameController::ContinueGame), false)
        .SetCancel(true);
    TextButton(scene, pausedContent, "RestartButton", "Restart", -145,
               OnController(&GameController::RestartGame), true);
    TextButton(scene, pausedContent, "MenuButton", "Menu", -250,
               OnController(&GameController::GoToMainMenu), true);
    paused.SetActive(false);
    return root;
}

} // namespace

float GameScene::ViewDistance() {
    // The same rule as the layout's: wider than tall is the web layout.
    const bool wide = engine::Screen::Width() > engine::Screen::Height();
    return wide ? WebCameraDistance : CameraDistance;
}

void GameScene::Build(engine::Scene& scene) {
    const float distance = ViewDistance();
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -distance});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFieldOfView(FieldOfView);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(1000);
    auto& follow = cameraObject.AddComponent<Gameplay::CameraFollow>();

    // Two rows of backdrop tiles, so the view stays covered while they drift down.
    const Vector2 backdropTile{BackdropTileWidth, BackdropTileWidth / BackdropAspect};
    GameObject& backdrop = scene.CreateObject("Backdrop", &cameraObject.GetTransform());
    backdrop.GetTransform().SetLocalPosition({0, 0, distance});
    auto& backdropTiles = TileRow(scene, backdrop, backdropTile, BackdropOrder);
    GameObject& upper = scene.CreateObject("Backdrop upper", &backdrop.GetTransform());
    upper.GetTransform().SetLocalPosition({0, backdropTile.y, 0});
    TileRow(scene, upper, backdropTile, BackdropOrder);
    backdrop.AddComponent<Gameplay::BackdropScroll>(backdropTile.y, BackdropParallax);

    GameObject& background = scene.CreateObject("Background");
    background.SetLayer(BackgroundLayer);
    // A thin box whose front face lies in the gameplay plane: the view is measured there.
    auto& backgroundBox = background.AddComponent<engine::BoxCollider>();
    backgroundBox.SetSize({1000, 1000, 0.02f});
    backgroundBox.SetCenter({0, 0, 0.01f});

    const float bottom = -HalfHeightAt(distance);
    const float bottomWidth = BottomTileWidth * distance / CameraDistance;
    const float bottomHeight = bottomWidth / BottomAspect;
    GameObject& accessories = scene.CreateObject("BottomAccessories");
    accessories.GetTransform().SetPosition({0, bottom + bottomHeight * 0.5f, 0});
    auto& bottomTiles = TileRow(scene, accessories, {bottomWidth, bottomHeight}, BottomOrder);

    GameObject& platformStart = scene.CreateObject("StartingPlatformPos");
    platformStart.GetTransform().SetPosition({0, bottom + bottomHeight + 0.5f, 0});
    GameObject& playerStart = scene.CreateObject("PlayerStartPos");
    playerStart.GetTransform().SetPosition({0, bottom + bottomHeight + 1.2f, 0});

    GameObject& mobile = Layout(scene, "MobileCanvas", true);
    GameObject& web = Layout(scene, "WebCanvas", false);

    GameObject& controllerObject = scene.CreateObject("GameController");
    auto& music = controllerObject.AddComponent<engine::AudioSource>();
    music.SetLoop(true);
    music.SetOutputGroup(engine::AudioMixer::Group("Music"));
    GameController::Authored authored;
    authored.backgroundMask = 1 << BackgroundLayer;
    authored.playerStartPos = playerStart.GetTransform();
    authored.startingPlatformPos = platformStart.GetTransform();
    authored.cameraBackground = backdropTiles;
    authored.bottomAccessories = bottomTiles;
    authored.cameraFollow = follow;
    authored.backgroundAudio = music;
    authored.looserClip = Themes::ThemeAssets::LoadClip("audio/game_over.wav");
    authored.mobileCanvas = mobile.GetTransform();
    authored.webCanvas = web.GetTransform();
    controllerObject.AddComponent<GameController>(std::move(authored));

    // After the controller: the generator reads the view it has measured.
    scene.CreateObject("LevelGenerator")
        .AddComponent<Gameplay::LevelGenerator>(StartPlatformSpacing, 1.5f);
}

} // namespace Scenes
