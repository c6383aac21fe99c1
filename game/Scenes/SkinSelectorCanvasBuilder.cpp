/*
 * Builds the theme selection screen as a tree of objects and hands its parts to the menu script as
 * pointers in an Authored struct. Build lays out the canvas, the scroll view and the buttons,
 * calls CardTemplate for the single card that serves as the pattern, and on mobile calls Dots for
 * the page buttons. The look of cards, glow and dots is driven by three animator controllers, each
 * built on first use and then shared by all its animators. One function serves both layouts, with
 * a scale factor and a few branches on `mobile`.
 */
#include "game/Scenes/SkinSelectorCanvasBuilder.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollRectTweener.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Scenes/ScreenWidgets.h"
#include "game/Themes/AvailableSkins.h"
#include "game/UI/MenuScripts/SkinSelectorCircle.h"
#include "game/UI/MenuScripts/SkinSelectorMenu.h"
#include "game/UI/MenuScripts/SkinUiInfo.h"

namespace Scenes {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimatorController;
using engine::GameObject;
using engine::Vector2;
using W = ScreenWidgets;

namespace {

constexpr engine::Color Backdrop{0.99f, 0.95f, 0.88f, 1.0f};
// The card's shape is the web layout's: 303 wide, cards 21 apart.
constexpr Vector2 CardSize{303, 444};
// Build uses this both for the layout group's spacing and for the strip's computed width; the two
// have to agree or the last card would not stop in the middle.
constexpr float MobileSpacing = 40;
// A card of 303 by 444 shows at about 379 by 555.
constexpr float WebCardScale = 1.25f;
// Mobile: the strip's distance from the bottom (buttons and dots below) and the top (title and
// lives above).
constexpr float StripBottom = 220;
// The two distances differ, so Build both shortens the strip by their sum, 410, and lifts its
// middle by half their difference, 15.
constexpr float StripTop = 190;

// One curve drives both axes, so the object keeps its proportions.
std::shared_ptr<const AnimationClip> ScaleClip(const char* name, float length,
                                               engine::AnimationCurve scale,
                                               std::shared_ptr<engine::Sprite> sprite = nullptr) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    // This track takes a copy and the next one takes the curve itself; in the other order this one
    // would copy a curve already moved from.
    clip->tracks[AnimatedProperty::ScaleX] = scale;
    clip->tracks[AnimatedProperty::ScaleY] = std::move(scale);
    // Keyed at time 0, the sprite changes at the start of the clip, not at its end. Clips without
    // one leave the image as it is.
    if (sprite) {
        clip->sprites.push_back({0, std::move(sprite)});
    }
    return clip;
}

// A switch between two clips on one bool, which starts false to match "Deselected". The
// transitions test opposite values, so exactly one of the states fits the bool at a time.
std::shared_ptr<const AnimatorController> TwoStates(const char* parameter,
                                                    std::shared_ptr<const AnimationClip> off,
                                                    std::shared_ptr<const AnimationClip> on) {
    auto made = std::make_shared<AnimatorController>();
    made->parameters.push_back({parameter, AnimatorController::Parameter::Type::Bool, false});
    made->states = {{"Deselected", std::move(off), 1}, {"Selected", std::move(on), 1}};
    made->transitions = {{"Deselected", "Selected", {{parameter, true}}, false, 1},
                         {"Selected", "Deselected", {{parameter, false}}, false, 1}};
    return made;
}

// The card template: theme art, a frame, portrait, name and car, all in "Look", which the
// animator grows about the card's middle (the card itself is placed by its left edge).
UI::SkinUiInfo& CardTemplate(engine::Scene& scene, GameObject& owner) {
    GameObject& card = scene.CreateTemplate("SkinUiInfo", &owner);
    // The pivot is the middle of the left edge, which is why the growing is left to "Look" inside:
    // scaled itself, the card would grow to the right only.
    card.AddComponent<engine::RectTransform>(
        engine::RectPlacement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, CardSize, {0, 0}});
    UI::SkinUiInfo::Authored authored;
    GameObject& look = W::Object(scene, "Look", card, W::Fill());
    authored.background = &look.AddComponent<engine::UiImage>();
    // The whole card takes a click, also where the deselected look has shrunk.
    card.AddComponent<engine::UiImage>().SetColor({1, 1, 1, 0});
    authored.button = &card.AddComponent<engine::Button>();
    // The target is the visible art, since the image on the card itself is fully clear and would
    // show no change.
    authored.button->SetTargetGraphic(authored.background);
    // Stretched over the card with 20 added each way, so the frame is 323 by 464 and reaches 10
    // past every edge.
    GameObject& frame =
        W::Object(scene, "Frame", look, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 20}, {0, 0}});
    frame.AddComponent<engine::UiImage>(W::UiSprite("selector_card")).SetRaycastTarget(false);
    GameObject& portrait =
        W::Object(scene, "UserImage", look, W::At({0.5f, 1}, {150, 150}, {0, -40}));
    authored.userImage = &portrait.AddComponent<engine::UiImage>();
    authored.userImage->SetPreserveAspect(true);
    // The pictures laid over the card stay out of hit testing, which leaves the click to the card.
    authored.userImage->SetRaycastTarget(false);
    // The name sits on a light tag, readable on dark and light card art alike.
    GameObject& tag = W::Object(scene, "NameTag", look, W::At({0.5f, 1}, {250, 56}, {0, -200}));
    auto& tagImage = tag.AddComponent<engine::UiImage>();
    tagImage.SetColor({1, 1, 1, 0.8f});
    tagImage.SetCornerRadius(28);
    tagImage.SetRaycastTarget(false);
    authored.userName = &W::Label(scene, tag, "UserName", "", W::Fill(), 32, W::Ink);
    authored.userName->SetStyle(engine::FontStyle::Bold);
    GameObject& car = W::Object(scene, "CarImage", look, W::At({0.5f, 0}, {180, 120}, {0, 50}));
    authored.carImage = &car.AddComponent<engine::UiImage>();
    authored.carImage->SetPreserveAspect(true);
    authored.carImage->SetRaycastTarget(false);
    // The chosen card's gold frame fades in over the plain one and keeps glowing.
    GameObject& glow =
        W::Object(scene, "Glow", look, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 20}, {0, 0}});
    auto& glowImage = glow.AddComponent<engine::UiImage>(W::UiSprite("selector_card_selected"));
    glowImage.SetRaycastTarget(false);
    // Starts clear, the same alpha the "Hidden" state holds, so the gold does not show before the
    // animator first runs.
    glowImage.SetColor({1, 1, 1, 0});
    // Glow and "Look" need an animator each, as one fades and the other scales, but both
    // controllers listen to the same parameter name.
    glow.AddComponent<engine::Animator>(SkinSelectorCanvasBuilder::GlowController());
    look.AddComponent<engine::Animator>(SkinSelectorCanvasBuilder::CardController());
    // The resting size of a card not chosen, equal to the end of the "Deselected" clip: about 273
    // by 400.
    look.GetTransform().SetLocalScale({0.9f, 0.9f, 1});
    // Added last, because `authored` has to hold all its pointers by now.
    return card.AddComponent<UI::SkinUiInfo>(authored);
}

// Makes one dot per theme in the order of SkinNames, so an index into the returned list is also
// the theme's number. Four dots of 44 with three gaps of 12 take 212 of the row's 240; a fifth
// would need 268 and a wider row.
std::vector<UI::SkinSelectorCircle*> Dots(engine::Scene& scene, GameObject& parent) {
    GameObject& row = W::Object(scene, "Circles", parent, W::At({0.5f, 0}, {240, 48}, {0, 160}));
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 12;
    layout.childAlignment = engine::TextAnchor::MiddleCenter;
    std::vector<UI::SkinSelectorCircle*> dots;
    for (std::size_t i = 0; i < Themes::SkinNames.size(); ++i) {
        GameObject& dot =
            W::Object(scene, "Circle" + std::to_string(i), row, W::At({0, 0.5f}, {44, 44}));
        auto& image = dot.AddComponent<engine::UiImage>(W::UiSprite("dot"));
        auto& button = dot.AddComponent<engine::Button>();
        button.SetTargetGraphic(&image);
        dot.AddComponent<engine::Animator>(SkinSelectorCanvasBuilder::DotController());
        dots.push_back(&dot.AddComponent<UI::SkinSelectorCircle>(&button));
    }
    return dots;
}

} // namespace

std::shared_ptr<const AnimatorController> SkinSelectorCanvasBuilder::CardController() {
    static const auto controller =
        TwoStates(UI::SkinUiInfo::SelectedParameter,
                  ScaleClip("Deselected", 0.2f, {{{0, 1.0f}, {0.2f, 0.9f}}}),
                  ScaleClip("Selected", 0.3f, {{{0, 0.9f}, {0.2f, 1.06f}, {0.3f, 1.0f}}}));
    return controller;
}

std::shared_ptr<const AnimatorController> SkinSelectorCanvasBuilder::GlowController() {
    // The lambda is called on the spot, so the states are put together once and the finished
    // controller is const from then on.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        const auto alphaClip = [](const char* name, float length, bool loop,
                                  engine::AnimationCurve alpha) {
            auto clip = std::make_shared<AnimationClip>();
            clip->name = name;
            clip->length = length;
            clip->loop = loop;
            clip->tracks[AnimatedProperty::Alpha] = std::move(alpha);
            return clip;
        };
        const char* selected = UI::SkinUiInfo::SelectedParameter;
        auto made = std::make_shared<AnimatorController>();
        made->parameters.push_back({selected, AnimatorController::Parameter::Type::Bool, false});
        // "Hidden" is needed beside "Deselected" because the fading clip begins at full alpha: a
        // card that was never chosen would flash gold if it started there. The pulse goes from 1
        // to 0.45 at 0.8 seconds and back to 1 at 1.6, and with equal ends it loops without a
        // step.
        made->states = {
            {"Hidden", alphaClip("Hidden", 1, true, {{{0, 0.0f}}}), 1},
            {"Selected",
             alphaClip("Selected", GlowSeconds, true,
                       {{{0, 1.0f}, {GlowSeconds * 0.5f, 0.45f}, {GlowSeconds, 1.0f}}}),
             1},
            {"Deselected", alphaClip("Deselected", 0.2f, false, {{{0, 1.0f}, {0.2f, 0.0f}}}), 1}};
        // A card chosen again while its glow still fades goes straight back to "Selected". The
        // last transition has no condition: "Deselected" moves on to "Hidden" without any change
        // of the bool.
        made->transitions = {{"Hidden", "Selected", {{selected, true}}, false, 1},
                             {"Deselected", "Selected", {{selected, true}}, false, 1},
                             {"Selected", "Deselected", {{selected, false}}, false, 1},
                             {"Deselected", "Hidden", {}, true, 1}};
        return made;
    }();
    return controller;
}

// Each clip brings its own sprite, so picture and size change together. The single key of
// "Deselected" holds the plain size, while "Selected" peaks at 1.3 and stays at 1.15, which makes
// the current dot about 51 wide beside the others' 44.
std::shared_ptr<const AnimatorController> SkinSelectorCanvasBuilder::DotController() {
    static const auto controller =
        TwoStates(UI::SkinSelectorCircle::IsSelectedParameter,
                  ScaleClip("Deselected", 0.15f, {{{0, 1.0f}}}, W::UiSprite("dot")),
                  ScaleClip("Selected", 0.25f, {{{0, 0.8f}, {0.15f, 1.3f}, {0.25f, 1.15f}}},
                            W::UiSprite("dot_selected")));
    return controller;
}

UI::SkinSelectorMenu& SkinSelectorCanvasBuilder::Build(engine::Scene& scene, GameObject& root,
                                                       bool mobile) {
    GameObject& canvas = W::LayoutCanvas(scene, CanvasName, root, mobile, CanvasOrder);
    W::Object(scene, "Background", canvas, W::Fill())
        .AddComponent<engine::UiImage>()
        .SetColor(Backdrop);
    // On mobile everything but the background and the card template goes under the safe area
    // panel, so the backdrop still fills the whole screen; on the web the canvas itself is the
    // parent.
    GameObject* content = &canvas;
    if (mobile) {
        content = &W::Object(scene, "SafeAreaPanel", canvas, W::Fill());
        content->AddComponent<engine::SafeArea>();
    }
    UI::SkinSelectorMenu::Authored authored;
    // Web sizes are the mobile ones times 1.4: the title's box goes from 500 by 70 to 700 by 98
    // and its text from 40 to 56.
    const float k = mobile ? 1.0f : 1.4f;
    W::Title(scene, *content, "Choose your car", W::At({0.5f, 1}, {500 * k, 70 * k}, {0, -30 * k}),
             40 * k)
        .SetColor(W::Ink);

    GameObject& hearts = W::Object(scene, "HeartImage", *content,
                                   W::At({0, 1}, {64 * k, 64 * k}, {24 * k, -110 * k}));
    hearts.AddComponent<engine::UiImage>(W::UiSprite("heart")).SetPreserveAspect(true);
    // Anchored to the heart's right edge, so the number follows the icon at a gap of 12 times k.
    authored.numberOfLifesLeft = &W::Label(scene, hearts, "NumberOfLifes", "0",
                                           {{1, 0}, {1, 1}, {0, 0.5f}, {90 * k, 0}, {12 * k, 0}},
                                           40 * k, W::Ink, engine::TextAnchor::MiddleLeft);
    authored.numberOfLifesLeft->SetStyle(engine::FontStyle::Bold);

    const float viewWidth = mobile ? W::MobileReference.x : W::WebReference.x;
    // Mobile: the strip fills the height between the lives and the page dots above the
    // buttons (the selector shrinks its cards to that height).
    GameObject& view = W::Object(
        scene, "Scroller", *content,
        mobile ? engine::RectPlacement{{0, 0},
                                       {1, 1},
                                       {0.5f, 0.5f},
                                       {0, -(StripBottom + StripTop)},
                                       {0, (StripBottom - StripTop) * 0.5f}}
               : engine::RectPlacement{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 900}, {0, 50}});
    // Invisible, but it gives the view a surface to be hit in the gaps between the cards too.
    view.AddComponent<engine::UiImage>().SetColor({0, 0, 0, 0});
    view.AddComponent<engine::RectMask>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.SetVertical(false);
    scroll.SetHorizontal(mobile);
    authored.scroller = &scroll;
    authored.scrollTweener = &view.AddComponent<engine::ScrollRectTweener>();
    const float count = static_cast<float>(Themes::SkinNames.size());
    const float side = (viewWidth - CardSize.x) * 0.5f;
    // The padding lets the first and the last card stand in the middle of the view. For a view 703
    // wide, each side is 200 and four cards make 400 + 1212 + 120 = 1732; the strip can then
    // travel 1029, which is three steps of 343, one card and one gap each.
    const float contentWidth = 2 * side + count * CardSize.x + (count - 1) * MobileSpacing;
    // Web: the strip is the view, grown about its middle.
    GameObject& strip = W::Object(
        scene, "Content", view,
        mobile ? engine::RectPlacement{{0, 0}, {0, 1}, {0, 0.5f}, {contentWidth, 0}, {0, 0}}
               : W::Fill());
    auto& layout = strip.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = MobileSpacing;
    layout.padding = {side, side, 0, 0};
    layout.childAlignment = engine::TextAnchor::MiddleLeft;
    scroll.SetContent(strip.GetComponent<engine::RectTransform>());
    authored.contentLayoutGroup = &layout;
    // The template hangs under the canvas and not in the strip, where the layout group would give
    // it a place among the cards.
    authored.skinUiTemplate = &CardTemplate(scene, canvas);
    if (!mobile) {
        strip.GetTransform().SetLocalScale({WebCardScale, WebCardScale, 1});
    }
    // On the web the list of dots stays empty, so the menu cannot count on one dot per theme.
    if (mobile) {
        authored.skinSelectorCircles = Dots(scene, *content);
    }
    authored.backButton = &W::TextButton(
        scene, *content, "BackButton", "Back",
        W::At({0.5f, 0}, {200 * k, 84 * k}, {-130 * k, mobile ? 50.0f : 20.0f}), true);
    authored.backButton->SetCancel(true);
    // About the screen's middle "Back" spans -230 to -30 and "Play" 10 to 230, so the unequal
    // buttons are centred as a pair with 40 between them, all times k.
    authored.startButton =
        &W::TextButton(scene, *content, "StartButton", "Play",
                       W::At({0.5f, 0}, {220 * k, 96 * k}, {120 * k, mobile ? 44.0f : 14.0f}));
    // Takes the collected pointers, so every part has to be in `authored` before this line.
    auto& menu = canvas.AddComponent<UI::SkinSelectorMenu>(authored);
    canvas.SetActive(false);
    return menu;
}

} // namespace Scenes
