/*
 * Assembles the interface objects that the screens are made of, from a parent, a placement and the
 * shared art. Most helpers create a child with a RectTransform, add its graphic and behaviour, and
 * return the component the caller still has to wire up; composite widgets also create their own
 * named children and connect them. Placement decides more than position here: buttons and input
 * fields derive font sizes and insets from its height, so those need a fixed-size rectangle.
 * Spinners share one animator graph, built on first use, whose hide clip raises the event that
 * ends a loader's display.
 */
#include "game/Scenes/ScreenWidgets.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "game/UI/MenuScripts/LoaderWithSpinner.h"
#include "game/UI/MenuScripts/SpinnerLook.h"

#include <algorithm>

namespace Scenes {

using engine::GameObject;
using engine::Vector2;

std::shared_ptr<engine::Sprite> ScreenWidgets::UiSprite(const std::string& name) {
    return engine::Sprite::Load("art/ui/" + name + ".svg");
}

// The anchors span the parent from corner to corner and both the size change and the offset are
// zero, so the rectangle follows the parent at whatever size it takes.
engine::RectPlacement ScreenWidgets::Fill() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// One point serves as both anchors and as the pivot, so the offset is measured between matching
// edges. With anchor {1, 0.5} and offset {-20, 0} the right edge sits 20 units inside the parent's
// right edge, centred vertically. Because the anchors coincide, sizeDelta is the actual size,
// which TextButton and InputField rely on.
engine::RectPlacement ScreenWidgets::At(Vector2 anchor, Vector2 size, Vector2 offset) {
    return {anchor, anchor, anchor, size, offset};
}

GameObject& ScreenWidgets::Object(engine::Scene& scene, const std::string& name, GameObject& parent,
                                  const engine::RectPlacement& placement) {
    GameObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<engine::RectTransform>(placement);
    return object;
}

GameObject& ScreenWidgets::LayoutCanvas(engine::Scene& scene, const std::string& name,
                                        GameObject& root, bool mobile, int order) {
    GameObject& object = scene.CreateObject(name, &root.GetTransform());
    object.AddComponent<engine::RectTransform>(Fill());
    auto& canvas = object.AddComponent<engine::Canvas>();
    // Sizes given to the other helpers are in units of this reference, 540 x 960 or 1920 x 1080,
    // and not in screen pixels.
    canvas.SetReferenceResolution(mobile ? MobileReference : WebReference);
    canvas.SetSortingOrder(order);
    return object;
}

GameObject& ScreenWidgets::ShadeBackdrop(engine::Scene& scene, GameObject& parent) {
    GameObject& shade = Object(scene, "Shade", parent, Fill());
    // An image without a sprite gives a plain tinted rectangle. Its raycast target is left alone,
    // unlike that of labels, because the shade has to catch the pointer.
    shade.AddComponent<engine::UiImage>().SetColor(Shade);
    return shade;
}

GameObject& ScreenWidgets::Panel(engine::Scene& scene, GameObject& parent, Vector2 size,
                                 Vector2 offset) {
    GameObject& panel = Object(scene, "Panel", parent, At({0.5f, 0.5f}, size, offset));
    panel.AddComponent<engine::UiImage>(UiSprite("panel"));
    panel.AddComponent<engine::ScaleToFit>(PanelMargin);
    return panel;
}

engine::Text& ScreenWidgets::Label(engine::Scene& scene, GameObject& parent,
                                   const std::string& name, const std::string& text,
                                   const engine::RectPlacement& placement, float size,
                                   engine::Color color, engine::TextAnchor alignment) {
    auto& label =
        Object(scene, name, parent, placement).AddComponent<engine::Text>(text, size, color);
    label.SetAlignment(alignment);
    // Labels lie over buttons and fields as their children; taking no pointer themselves, they let
    // a press reach the graphic below.
    label.SetRaycastTarget(false);
    return label;
}

engine::Text& ScreenWidgets::Title(engine::Scene& scene, GameObject& parent,
                                   const std::string& text, const engine::RectPlacement& placement,
                                   float size) {
    auto& title = Label(scene, parent, "Title", text, placement, size, Light);
    title.SetStyle(engine::FontStyle::Bold);
    return title;
}

engine::Button& ScreenWidgets::TextButton(engine::Scene& scene, GameObject& parent,
                                          const std::string& name, const std::string& caption,
                                          const engine::RectPlacement& placement, bool secondary) {
    GameObject& object = Object(scene, name, parent, placement);
    auto& image =
        object.AddComponent<engine::UiImage>(UiSprite(secondary ? "button_secondary" : "button"));
    auto& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&image);
    // The caption keeps clear of the rounded ends and the rim.
    const float rim = placement.sizeDelta.y * 0.3f;
    // The sizes are relative to the button's height. For a 220 x 84 button the rim is 25.2, so the
    // caption gets 220 - 50.4 = 169.6 by 84 - 16.8 = 67.2 units, at font size 33.6.
    auto& text =
        Label(scene, object, "Text", caption,
              {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * rim, -0.2f * placement.sizeDelta.y}, {0, 0}},
              placement.sizeDelta.y * 0.4f, secondary ? Light : Ink);
    text.SetStyle(engine::FontStyle::Bold);
    text.SetWrap(false);
    // A long caption stays on one line and shrinks instead of wrapping. The limit of 12 is
    // absolute and does not follow the button's height.
    text.SetBestFit(true, 12);
    return button;
}

engine::InputField& ScreenWidgets::InputField(engine::Scene& scene, GameObject& parent,
                                              const std::string& name, const std::string& hint,
                                              const engine::RectPlacement& placement,
                                              bool password) {
    GameObject& object = Object(scene, name, parent, placement);
    auto& background = object.AddComponent<engine::UiImage>(UiSprite("input"));
    auto& field = object.AddComponent<engine::InputField>();
    field.SetTargetGraphic(&background);
    const float inset = placement.sizeDelta.y * 0.3f;
    // The right side keeps the larger of the ordinary inset and the icon's room. A field of 480 x
    // 80 has an inset of 24 and 60 on the right, so its text runs from 24 to 420, which is 396
    // wide.
    const float right = std::max(inset, placement.sizeDelta.x * ErrorIconRoom);
    const engine::RectPlacement inside{
        {0, 0}, {1, 1}, {0, 0.5f}, {-(inset + right), 0}, {inset, 0}};
    const float size = placement.sizeDelta.y * 0.38f;
    auto& placeholder = Label(scene, object, "Placeholder", hint, inside, size, Muted,
                              engine::TextAnchor::MiddleLeft);
    placeholder.SetWrap(false);
    // The hint may shrink to 60% of its size so that it can be read whole. The typed text below
    // keeps its size and is clipped at the field's edges instead, so letters do not change size
    // during typing.
    placeholder.SetBestFit(true, size * 0.6f);
    auto& text =
        Label(scene, object, "Text", "", inside, size, Ink, engine::TextAnchor::MiddleLeft);
    text.SetWrap(false);
    text.SetClipToRect(true);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    if (password) {
        field.SetContentType(engine::InputField::ContentType::Password);
    }
    return field;
}

engine::Toggle& ScreenWidgets::Checkbox(engine::Scene& scene, GameObject& parent,
                                        const std::string& name,
                                        const engine::RectPlacement& placement) {
    GameObject& object = Object(scene, name, parent, placement);
    auto& box = object.AddComponent<engine::UiImage>(UiSprite("checkbox_off"));
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.SetTargetGraphic(&box);
    // The mark fills the box exactly, so the checked art lies over the unchecked art. It ignores
    // the pointer to leave presses to the box, which is the toggle's target graphic.
    auto& mark = Object(scene, "Checkmark", object, Fill())
                     .AddComponent<engine::UiImage>(UiSprite("checkbox_on"));
    mark.SetRaycastTarget(false);
    toggle.SetCheckMark(&mark);
    return toggle;
}

// The shield and the spinner may hang under different parents: the shield covers a whole screen
// while the spinner stays centred in, say, one panel. The loader keeps a pointer to the shield, so
// the two must be kept and removed together.
UI::LoaderWithSpinner& ScreenWidgets::Spinner(engine::Scene& scene, GameObject& parent,
                                              GameObject& shieldParent, float size) {
    GameObject& shield = Object(scene, "LoaderShield", shieldParent, Fill());
    shield.AddComponent<engine::UiImage>().SetColor({1, 1, 1, 0.35f});
    // A button with no action attached takes the presses. Pressed scaling and click feedback are
    // turned off so that it does not react visibly to them.
    auto& catcher = shield.AddComponent<engine::Button>();
    catcher.SetPressedScale(1.0f);
    catcher.SetClickFeedback(false);
    GameObject& object = Object(scene, "Spinner", parent, At({0.5f, 0.5f}, {size, size}));
    // Starts at zero scale, the same value the hidden state holds, so the spinner is not seen at
    // full size before the animator first writes its scale.
    object.GetTransform().SetLocalScale({0, 0, 1});
    auto& image = object.AddComponent<engine::UiImage>(UiSprite("spinner_0"));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    object.AddComponent<engine::Animator>(SpinnerController());
    object.AddComponent<UI::SpinnerLook>();
    return object.AddComponent<UI::LoaderWithSpinner>(&shield);
}

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorController;

// Drives both axes from one curve so the image grows and shrinks evenly. The curve is copied for X
// before being moved into Y; swapping those two lines would leave X with an emptied curve.
std::shared_ptr<const AnimationClip> ScaleClip(const std::string& name, float length, bool loop,
                                               AnimationCurve scale) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->tracks[AnimatedProperty::ScaleX] = scale;
    clip->tracks[AnimatedProperty::ScaleY] = std::move(scale);
    // Only the hide clip carries an event, placed at its very end, so the loader is deactivated
    // after the shrink has played and not while it is still visible.
    if (name == UI::SpinnerLook::HideState) {
        clip->events.push_back({length, UI::LoaderWithSpinner::DeactivateEvent});
    }
    return clip;
}

// Taken as soon as the parameter matches, without waiting for the clip, so a change of mind can
// interrupt a running pop or shrink.
AnimatorController::Transition On(const char* from, const char* to, bool isShown) {
    return {from, to, {{UI::LoaderWithSpinner::IsShownParameter, isShown}}, false, 1.0f};
}

// Has no condition and waits for the full length of the clip, which makes it the natural
// continuation of a clip that was not interrupted.
AnimatorController::Transition AtEnd(const char* from, const char* to) {
    return {from, to, {}, true, 1.0f};
}

} // namespace

std::shared_ptr<const AnimatorController> ScreenWidgets::SpinnerController() {
    using UI::SpinnerLook;
    // Built once and then shared by all spinners; it is const because a change would reach every
    // one of them.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto made = std::make_shared<AnimatorController>();
        made->parameters.push_back({UI::LoaderWithSpinner::IsShownParameter,
                                    AnimatorController::Parameter::Type::Bool, false});
        // The pop overshoots to 1.12 at 0.2 s and settles at 1 by 0.3 s; the shrink first swells
        // to 1.08 at 0.1 s and reaches 0 at 0.3 s. Hidden and shown merely hold 0 and 1, so they
        // loop. Each clip ends at the scale the next state holds, which avoids a jump.
        made->states = {
            {SpinnerLook::HiddenState, ScaleClip(SpinnerLook::HiddenState, 1, true, {{{0, 0}}}), 1},
            {SpinnerLook::ShowState,
             ScaleClip(SpinnerLook::ShowState, 0.3f, false, {{{0, 0}, {0.2f, 1.12f}, {0.3f, 1}}}),
             1},
            {SpinnerLook::ShownState, ScaleClip(SpinnerLook::ShownState, 0.8f, true, {{{0, 1}}}),
             1},
            {SpinnerLook::HideState,
             ScaleClip(SpinnerLook::HideState, 0.3f, false, {{{0, 1}, {0.1f, 1.08f}, {0.3f, 0}}}),
             1},
        };
        // Show and hide lead into each other directly. If the loader is shown again during the
        // shrink, the hide state is left before its end and its deactivation event is not reached.
        made->transitions = {
            On(SpinnerLook::HiddenState, SpinnerLook::ShowState, true),
            On(SpinnerLook::HideState, SpinnerLook::ShowState, true),
            On(SpinnerLook::ShowState, SpinnerLook::HideState, false),
            On(SpinnerLook::ShownState, SpinnerLook::HideState, false),
            AtEnd(SpinnerLook::ShowState, SpinnerLook::ShownState),
            AtEnd(SpinnerLook::HideState, SpinnerLook::HiddenState),
        };
        return made;
    }();
    return controller;
}

} // namespace Scenes
