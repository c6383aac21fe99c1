/*
 * Builds the results screen from the outside in: backdrop, content area, panel, then the panel's
 * rows from top to bottom. Along the way it gathers the widgets that change at run time in an
 * Authored value, and finally gives that to the GameOverMenu it adds to the canvas. Sizes are
 * written for the mobile layout and multiplied by one scale for the web.
 */
#include "game/Scenes/GameOverCanvasBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/GameOverMenu.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"

namespace Scenes {

using engine::GameObject;
using engine::Vector2;
using W = ScreenWidgets;

namespace {

// The panel with its layout scale, so rows can be given in unscaled units. It holds a reference
// and must not outlive the panel object.
struct Panel {
    GameObject& object;
    float scale;

    // Measures `top` downward from the panel's upper edge, hence the minus sign; `x` shifts the
    // row from the centre. At scale 1.15, Row(24, 400, 64) is 460 x 73.6 with an offset of -27.6.
    engine::RectPlacement Row(float top, float width, float height, float x = 0) const {
        return W::At({0.5f, 1}, {width * scale, height * scale}, {x * scale, -top * scale});
    }
};

// A row with a caption on the left and its value on the right.
engine::Text& ValueRow(engine::Scene& scene, const Panel& panel, const char* name,
                       const char* caption, const char* valueName, float top) {
    GameObject& row = W::Object(scene, name, panel.object, panel.Row(top, 380, 56));
    // Caption and value both fill the whole row and are kept apart only by their alignment, so
    // long texts would run into each other.
    W::Label(scene, row, "Caption", caption, W::Fill(), 30 * panel.scale, W::Muted,
             engine::TextAnchor::MiddleLeft);
    auto& value = W::Label(scene, row, valueName, GameOverCanvasBuilder::AwaitedResult, W::Fill(),
                           34 * panel.scale, W::Ink, engine::TextAnchor::MiddleRight);
    value.SetStyle(engine::FontStyle::Bold);
    return value;
}

} // namespace

Gameplay::GameOverMenu& GameOverCanvasBuilder::Build(engine::Scene& scene, GameObject& canvas,
                                                     bool mobile) {
    // Put on the canvas itself rather than in the safe area, so the shade is not limited to that
    // area on mobile.
    W::ShadeBackdrop(scene, canvas);
    GameObject* content = &canvas;
    if (mobile) {
        content = &W::Object(scene, "SafeAreaPanel", canvas, W::Fill());
        content->AddComponent<engine::SafeArea>();
    }
    const float scale = mobile ? 1.0f : 1.15f;
    GameObject& panelObject =
        W::Object(scene, "GameOverUi", *content, W::At({0.5f, 0.5f}, {480 * scale, 760 * scale}));
    panelObject.AddComponent<engine::UiImage>(W::UiSprite("panel"));
    panelObject.AddComponent<engine::ScaleToFit>(W::PanelMargin);
    const Panel panel{panelObject, scale};

    Gameplay::GameOverMenu::Authored authored;
    authored.gameOverUi = panelObject.GetComponent<engine::RectTransform>();
    W::Title(scene, panelObject, "Game over", panel.Row(24, 400, 64), 46 * scale);
    GameObject& score = W::Object(scene, "Score", panelObject, panel.Row(110, 380, 110));
    W::Object(scene, "Star", score, W::At({0, 0.5f}, {84 * scale, 84 * scale}, {10 * scale, 0}))
        .AddComponent<engine::UiImage>(W::UiSprite("star"))
        .SetPreserveAspect(true);
    // Fixed to the right side and 110 narrower than its row, which leaves the star's side free:
    // 380 - 110 = 270 units for the digits.
    authored.currentScoreText = &W::Label(scene, score, "CurrentScoreText", "0",
                                          {{0, 0}, {1, 1}, {1, 0.5f}, {-110 * scale, 0}, {0, 0}},
                                          76 * scale, W::Ink, engine::TextAnchor::MiddleCenter);
    authored.currentScoreText->SetStyle(engine::FontStyle::Bold);
    // Lets a long score shrink to fit that width, down to size 24.
    authored.currentScoreText->SetBestFit(true, 24);

    // Rows are 56 high, so this one ends at 296 and the next, at 304, leaves a gap of 8.
    authored.highScoreText = &ValueRow(scene, panel, "Best", "Your best", "HighScoreText", 240);
    authored.globalHighScoreText =
        &ValueRow(scene, panel, "Top", "Top of all", "GlobalHighScoreText", 304);

    GameObject& player = W::Object(scene, "Player", panelObject, panel.Row(376, 380, 60));
    // Takes the row from the left and leaves 120 units on the right for the heart and the number
    // of lives; a long name shrinks, down to size 14.
    authored.userNameText = &W::Label(scene, player, "UserNameText", "",
                                      {{0, 0}, {1, 1}, {0, 0.5f}, {-120 * scale, 0}, {0, 0}},
                                      30 * scale, W::Ink, engine::TextAnchor::MiddleLeft);
    authored.userNameText->SetBestFit(true, 14);
    W::Object(scene, "HeartImage", player,
              W::At({1, 0.5f}, {48 * scale, 48 * scale}, {-64 * scale, 0}))
        .AddComponent<engine::UiImage>(W::UiSprite("heart"))
        .SetPreserveAspect(true);
    authored.numberOfLifesText =
        &W::Label(scene, player, "NumberOfLifes", "0", W::At({1, 0.5f}, {56 * scale, 56 * scale}),
                  32 * scale, W::Ink, engine::TextAnchor::MiddleRight);
    authored.numberOfLifesText->SetStyle(engine::FontStyle::Bold);

    authored.continueButton = &W::TextButton(scene, panelObject, "PlayAgainButton", "Play again",
                                             panel.Row(470, 360, 104));
    // The two secondary buttons share a row: centred at -100 and 100 and 180 wide, they leave 20
    // between them and span 380, the width of the value rows.
    authored.shareButton = &W::TextButton(scene, panelObject, "ShareButton", "Share",
                                          panel.Row(598, 180, 84, -100), true);
    authored.menuButton = &W::TextButton(scene, panelObject, "MenuButton", "Menu",
                                         panel.Row(598, 180, 84, 100), true);
    // Placed in the content area and not in the panel, so it is not part of the GameOverUi object
    // handed to the menu.
    authored.loader = &W::Spinner(scene, *content, canvas, 110 * scale);
    // Comes last because the menu takes pointers to widgets that must exist by then.
    return canvas.AddComponent<Gameplay::GameOverMenu>(authored);
}

} // namespace Scenes
