/*
 * Builds the settings screen: a panel with three on/off rows, a steering stepper and a back
 * button, in a portrait or a landscape layout. Build creates the canvas and its backdrop first,
 * then the panel and its rows from top to bottom, and finally hands the controls to the menu
 * component on the canvas and hides it. Rows are laid out in unscaled units measured down from the
 * panel's top, and one scale factor is applied to positions, sizes and fonts alike. The switches
 * share a single animator graph that picks their sprite frames.
 */
#include "game/Scenes/SettingsCanvasBuilder.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/UI/MenuScripts/SensitivityStepper.h"
#include "game/UI/MenuScripts/SettingsMenu.h"
#include "game/UI/MenuScripts/SettingsSwitcher.h"
#include "game/UI/MenuScripts/Switch.h"

namespace Scenes {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::GameObject;
using W = ScreenWidgets;

namespace {

constexpr engine::Color Backdrop{0.99f, 0.95f, 0.88f, 1.0f};
constexpr engine::Color RowTint{1, 1, 1, 0.55f};
// Frames are numbered from 0, fully off, to SwitchFrames - 1, fully on. The art must hold a
// switch_N sprite for each, and Slide divides by the count less one, so it has to be at least 2.
constexpr int SwitchFrames = 5;

// A resting state: one sprite set at time 0 and looped, so the length of 1 has no visible effect.
std::shared_ptr<const AnimationClip> Hold(const char* name, int frame) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    clip->loop = true;
    clip->sprites = {{0, W::UiSprite("switch_" + std::to_string(frame))}};
    return clip;
}

std::shared_ptr<const AnimationClip> Slide(const char* name, bool on) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = SettingsCanvasBuilder::SwitchSeconds;
    // Five frames have four gaps between them, so the last key falls exactly on the clip's end and
    // shows the same sprite as the resting state that follows.
    const float step = clip->length / (SwitchFrames - 1);
    for (int i = 0; i < SwitchFrames; ++i) {
        // Turning on runs through frames 0, 1, 2, 3, 4; turning off reads the same art backwards,
        // 4 down to 0.
        const int frame = on ? i : SwitchFrames - 1 - i;
        clip->sprites.push_back({step * i, W::UiSprite("switch_" + std::to_string(frame))});
    }
    return clip;
}

// One row: the whole row is the button, its caption left and the switch right.
UI::SettingsSwitcher& Row(engine::Scene& scene, GameObject& panel, const char* name,
                          const char* caption, float top, float width, float scale) {
    // The top is given as a positive distance and negated here, since the row hangs from the
    // panel's top edge. At scale 1.1 a top of 260 becomes an offset of -286 and the height 105.6.
    GameObject& row = W::Object(scene, name, panel,
                                W::At({0.5f, 1}, {width * scale, 96 * scale}, {0, -top * scale}));
    auto& back = row.AddComponent<engine::UiImage>();
    back.SetColor(RowTint);
    back.SetCornerRadius(20 * scale);
    auto& button = row.AddComponent<engine::Button>();
    button.SetTargetGraphic(&back);
    // The caption starts 26 in and is 170 narrower than the row, so it ends 144 from the right
    // edge. The switch takes 20 + 120 = 140 there, which leaves a gap of 4.
    W::Label(scene, row, "Text", caption,
             {{0, 0}, {1, 1}, {0, 0.5f}, {-170 * scale, 0}, {26 * scale, 0}}, 34 * scale, W::Ink,
             engine::TextAnchor::MiddleLeft)
        .SetStyle(engine::FontStyle::Bold);
    // The switch art is 120 x 64.
    GameObject& graphic = W::Object(scene, "Switch", row,
                                    W::At({1, 0.5f}, {120 * scale, 64 * scale}, {-20 * scale, 0}));
    // The switch art ignores the pointer, so a press on it counts as a press on the row's button.
    graphic.AddComponent<engine::UiImage>(W::UiSprite("switch_0")).SetRaycastTarget(false);
    graphic.AddComponent<engine::Animator>(SettingsCanvasBuilder::SwitchController());
    auto& switchGraphic = graphic.AddComponent<UI::Switch>();
    return row.AddComponent<UI::SettingsSwitcher>(&switchGraphic, &button);
}

// The steering row: its caption left, then minus, the value and plus from the right edge, each
// with a gap to the next; the caption takes what is left.
void Steering(engine::Scene& scene, GameObject& panel, float top, float width, float scale) {
    constexpr float Edge = 16;
    constexpr float Step = 56;
    constexpr float ValueWidth = 92;
    constexpr float Gap = 8;
    constexpr float CaptionLeft = 26;
    GameObject& row = W::Object(scene, "SteeringRow", panel,
                                W::At({0.5f, 1}, {width * scale, 96 * scale}, {0, -top * scale}));
    auto& back = row.AddComponent<engine::UiImage>();
    back.SetColor(RowTint);
    back.SetCornerRadius(20 * scale);
    // Distances are added up from the right edge: the value sits at 16 + 56 + 8 = 80, minus at 80
    // + 92 + 8 = 180, and 180 + 56 + 8 = 244 is closed to the caption. A 420 wide row thus leaves
    // it 420 - 244 - 26 = 150, a 500 wide one 230. Changing one of the constants moves everything
    // to its left.
    const float valueRight = Edge + Step + Gap;
    const float lessRight = valueRight + ValueWidth + Gap;
    const float captionRoom = lessRight + Step + Gap; // from the right edge
    auto& caption = W::Label(scene, row, "Text", "Steering",
                             {{0, 0},
                              {1, 1},
                              {0, 0.5f},
                              {-(captionRoom + CaptionLeft) * scale, 0},
                              {CaptionLeft * scale, 0}},
                             30 * scale, W::Ink, engine::TextAnchor::MiddleLeft);
    caption.SetStyle(engine::FontStyle::Bold);
    caption.SetWrap(false);
    // The caption has the least certain room in the row, so it stays on one line and may shrink
    // from 30 to 20 before scaling.
    caption.SetBestFit(true, 20 * scale);
    auto& less = W::TextButton(
        scene, row, "LessButton", "-",
        W::At({1, 0.5f}, {Step * scale, Step * scale}, {-lessRight * scale, 0}), true);
    auto& value = W::Label(
        scene, row, "Value", "100%",
        W::At({1, 0.5f}, {ValueWidth * scale, Step * scale}, {-valueRight * scale, 0}), 28 * scale);
    value.SetStyle(engine::FontStyle::Bold);
    value.SetWrap(false);
    value.SetBestFit(true, 16 * scale);
    auto& more =
        W::TextButton(scene, row, "MoreButton", "+",
                      W::At({1, 0.5f}, {Step * scale, Step * scale}, {-Edge * scale, 0}), true);
    // The stepper takes minus first and plus second. Both are plain buttons, so the compiler would
    // not notice them being swapped.
    row.AddComponent<UI::SensitivityStepper>(&less, &more, &value);
}

} // namespace

// One graph, built on first use, serves all switches; which state is current belongs to each
// switch's own animator.
std::shared_ptr<const AnimatorController> SettingsCanvasBuilder::SwitchController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        const char* isOn = UI::Switch::IsOnParameter;
        auto made = std::make_shared<AnimatorController>();
        // The name comes from UI::Switch, so the graph and the component that sets the parameter
        // cannot drift apart.
        made->parameters.push_back({isOn, AnimatorController::Parameter::Type::Bool, false});
        // "Unset" waits for the first state the switch is given and takes it without the
        // slide: a screen shown for the first time shows the stored switches as they are.
        made->states = {{"Unset", Hold("Unset", 0), 1},
                        {"Off", Hold("Off", 0), 1},
                        {"TurningOn", Slide("TurningOn", true), 1},
                        {"On", Hold("On", SwitchFrames - 1), 1},
                        {"TurningOff", Slide("TurningOff", false), 1}};
        // Conditional transitions do not wait for the clip, so a second press during a slide turns
        // it round at once. The last two have no condition and wait for the slide's end before
        // settling in the resting state.
        made->transitions = {
            {"Unset", "On", {{isOn, true}}, false, 1},
            {"Unset", "Off", {{isOn, false}}, false, 1},
            {"Off", "TurningOn", {{isOn, true}}, false, 1},
            {"TurningOff", "TurningOn", {{isOn, true}}, false, 1},
            {"On", "TurningOff", {{isOn, false}}, false, 1},
            {"TurningOn", "TurningOff", {{isOn, false}}, false, 1},
            {"TurningOn", "On", {}, true, 1},
            {"TurningOff", "Off", {}, true, 1},
        };
        return made;
    }();
    return controller;
}

UI::SettingsMenu& SettingsCanvasBuilder::Build(engine::Scene& scene, GameObject& root,
                                               bool mobile) {
    GameObject& canvas = W::LayoutCanvas(scene, CanvasName, root, mobile, CanvasOrder);
    // Parent of the panel: the canvas itself in the landscape layout, the safe area inside it in
    // the portrait one.
    GameObject* content = &canvas;
    if (mobile) {
        // The background is a child of the canvas and not of the safe area, so its colour also
        // reaches the screen's edges around notches. It is created before the content so that it
        // lies behind it.
        W::Object(scene, "Background", canvas, W::Fill())
            .AddComponent<engine::UiImage>()
            .SetColor(Backdrop);
        content = &W::Object(scene, "SafeAreaPanel", canvas, W::Fill());
        content->AddComponent<engine::SafeArea>();
    } else {
        // Opens over the menu, which stays visible behind the shade.
        W::ShadeBackdrop(scene, canvas);
    }
    const float scale = mobile ? 1.0f : 1.1f;
    // A landscape screen has room to spare across: the web layout's rows are wider, which the
    // steering row's caption and stepper need once the panel is scaled to a low screen.
    const float rowWidth = mobile ? 420.0f : 500.0f;
    // The panel is 40 units wider than the rows on each side. That makes 500 x 800 in the portrait
    // layout, and 638 x 880 in the landscape one after scaling by 1.1, both within the reference
    // resolution.
    GameObject& panel = W::Panel(scene, *content, {(rowWidth + 80) * scale, 800 * scale});
    // Spans 20 to 84 from the top, inside the art's title band, which ends at 116 of the panel's
    // 800.
    W::Title(scene, panel, "Settings",
             W::At({0.5f, 1}, {440 * scale, 64 * scale}, {0, -20 * scale}), 44 * scale);
    // Rows are 96 high and start every 120 units, leaving gaps of 24; the first one starts 24
    // below the title band. Steering, the fourth, ends at 596, above the back button at 670.
    // Another row would need the button moved and the panel made taller.
    auto& sounds = Row(scene, panel, "SoundsSwitcher", "Sounds", 140, rowWidth, scale);
    auto& music = Row(scene, panel, "MusicSwitcher", "Music", 260, rowWidth, scale);
    auto& hints = Row(scene, panel, "HintsSwitcher", "Hints", 380, rowWidth, scale);
    Steering(scene, panel, 500, rowWidth, scale);
    auto& back =
        W::TextButton(scene, panel, "BackButton", "Back",
                      W::At({0.5f, 1}, {220 * scale, 84 * scale}, {0, -670 * scale}), true);
    back.SetCancel(true);
    // Mind the order: hints comes last, after the back button. The three switchers share a type,
    // so exchanging them would compile and connect the wrong settings.
    auto& menu = canvas.AddComponent<UI::SettingsMenu>(&sounds, &music, &back, &hints);
    // Hidden only after everything is in place. The menu component sits on this same canvas, so
    // whoever opens the screen has to activate the canvas object.
    canvas.SetActive(false);
    return menu;
}

} // namespace Scenes
