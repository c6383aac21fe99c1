#include "game/Scenes/MenuScene.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/MenuScreensBuilder.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/Scenes/SettingsCanvasBuilder.h"
#include "game/Scenes/SkinSelectorCanvasBuilder.h"
#include "game/UI/MenuScripts/MainMenuSelector.h"

namespace Scenes {

using engine::GameObject;
using W = ScreenWidgets;

namespace {

// Shown only where the app can end itself (a desktop window).
void Quit(engine::Scene& scene, GameObject& parent, const engine::RectPlacement& placement) {
    W::TextButton(scene, parent, "QuitButton", "Quit", placement, true)
        .GetGameObject()
        .SetActive(false);
}

// The themes and the settings in a row along the bottom. On a phone's screen the corners
// above come close to the title art's ring of stars, so Quit sits on the ground between the
// two; the row keeps its proportions, shrunk on a narrow screen and centred on a wide one
// (on the art's ground, which does not reach the sides of a tablet's screen).
void BottomRow(engine::Scene& scene, GameObject& controls, bool mobile) {
    if (!mobile) {
        constexpr float k = 1.3f;
        GameObject& row = W::Object(scene, "BottomRow", controls,
                                    {{0, 0}, {1, 0}, {0.5f, 0}, {0, 76 * k}, {0, 24 * k}});
        W::TextButton(scene, row, "SettingsButton", "Settings",
                      W::At({1, 0.5f}, {200 * k, 76 * k}, {-20 * k, 0}), true);
        W::TextButton(scene, row, "SkinSelectorButton", "Themes",
                      W::At({0, 0.5f}, {200 * k, 76 * k}, {20 * k, 0}), true);
        return;
    }
    constexpr float Corner = 190;
    constexpr float Middle = 100;
    constexpr float Gap = 10;
    constexpr float Height = 76;
    GameObject& row = W::Object(scene, "BottomRow", controls,
                                W::At({0.5f, 0}, {2 * (Corner + Gap) + Middle, Height}, {0, 24}));
    row.AddComponent<engine::ScaleToFit>(20.0f);
    W::TextButton(scene, row, "SettingsButton", "Settings", W::At({1, 0.5f}, {Corner, Height}),
                  true);
    W::TextButton(scene, row, "SkinSelectorButton", "Themes", W::At({0, 0.5f}, {Corner, Height}),
                  true);
    Quit(scene, row, W::At({0.5f, 0.5f}, {Middle, Height}));
}

// The main menu screen: the title art behind (the launch art's last frame without the platform
// beside Play), the lives counter and the sign-in / sign-out button at the top with the
// signed-in login (the account screen's button) under it, play and the leaderboard below, the
// themes and settings in the bottom corners and Quit on a desktop.
void MenuCanvas(engine::Scene& scene, GameObject& root, bool mobile) {
    GameObject& canvas = W::LayoutCanvas(scene, "MenuCanvas", root, mobile, 0);
    auto& backdrop = W::Object(scene, "Background", canvas, W::Fill())
                         .AddComponent<engine::UiImage>(
                             W::UiSprite(mobile ? "menu_portrait" : "menu_landscape"));
    backdrop.SetRaycastTarget(false);
    // As on the launch screen: the art keeps its shape, cropped to the screen.
    backdrop.SetCover(true, W::BackdropMaxCrop);
    GameObject* controls = &canvas;
    GameObject* lives = &canvas;
    if (mobile) {
        controls = &W::Object(scene, "SafeAreaPanel", canvas, W::Fill());
        controls->AddComponent<engine::SafeArea>();
        lives =
            &W::Object(scene, "LifeCounterCanvas", *controls, W::At({0, 1}, {150, 76}, {20, -16}));
    }
    const float k = mobile ? 1.0f : 1.3f;
    GameObject& heart =
        W::Object(scene, "HeartImage", *lives,
                  mobile ? W::At({0, 0.5f}, {64, 64}) : W::At({0, 1}, {64 * k, 64 * k}, {30, -30}));
    heart.AddComponent<engine::UiImage>(W::UiSprite("heart")).SetPreserveAspect(true);
    auto& count = W::Label(scene, heart, "NumberOfLifes", "0",
                           {{1, 0}, {1, 1}, {0, 0.5f}, {90 * k, 0}, {10 * k, 0}}, 40 * k, W::Light,
                           engine::TextAnchor::MiddleLeft);
    count.SetStyle(engine::FontStyle::Bold);

    const engine::RectPlacement account =
        mobile ? W::At({1, 1}, {200, 72}, {-20, -18})
               : W::At({1, 1}, {200 * k, 76 * k}, {-20 * k, -22 * k});
    W::TextButton(scene, *controls, "Authorization", "Sign in", account, true);
    BottomRow(scene, *controls, mobile);
    W::TextButton(scene, *controls, "LogoutButton", "Sign out", account, true)
        .GetGameObject()
        .SetActive(false);
    // Signed in: the login under Sign out, opening the account screen; a long one ends in "…".
    GameObject& login =
        W::TextButton(scene, *controls, "AccountButton", "",
                      mobile ? W::At({1, 1}, {140, 50}, {-20, -96})
                             : W::At({1, 1}, {190 * k, 62 * k}, {-25 * k, -108 * k}),
                      true)
            .GetGameObject();
    login.GetTransform().Find("Text")->GetGameObject().GetComponent<engine::Text>()->SetEllipsis(
        true);
    login.SetActive(false);
    if (!mobile) {
        // Under the login, clear of the title art's stars.
        Quit(scene, *controls, W::At({1, 1}, {140 * k, 64 * k}, {-20 * k, -186 * k}));
    }
    // Play at a share of the height, below the title art on a low screen too; the leaderboard
    // under it.
    const engine::Vector2 playAnchor{0.5f, mobile ? 0.28f : 0.2f};
    W::TextButton(scene, *controls, "PlayButton", "Play",
                  {playAnchor, playAnchor, {0.5f, 0}, {320 * k, 116 * k}, {0, -6 * k}});
    W::TextButton(scene, *controls, "LeaderboardButton", "Leaderboard",
                  {playAnchor, playAnchor, {0.5f, 0}, {280 * k, 84 * k}, {0, -100 * k}}, true);
}

GameObject& Layout(engine::Scene& scene, const char* name, bool mobile) {
    GameObject& root = scene.CreateObject(name);
    MenuCanvas(scene, root, mobile);
    MenuScreensBuilder::Authorization(scene, root, mobile);
    MenuScreensBuilder::Leaderboard(scene, root, mobile);
    MenuScreensBuilder::Account(scene, root, mobile);
    SettingsCanvasBuilder::Build(scene, root, mobile);
    SkinSelectorCanvasBuilder::Build(scene, root, mobile);
    MenuScreensBuilder::LoaderCanvas(scene, root, "LoaderCanvas", mobile);
    root.SetActive(false);
    return root;
}

} // namespace

void MenuScene::Build(engine::Scene& scene) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().SetBackgroundColor({0.16f, 0.14f, 0.3f, 1});
    GameObject& mobile = Layout(scene, "MobileCanvases", true);
    GameObject& web = Layout(scene, "WebCanvases", false);
    scene.CreateObject("MainMenuSelector")
        .AddComponent<UI::MainMenuSelector>(&mobile.GetTransform(), &web.GetTransform());
}

} // namespace Scenes
