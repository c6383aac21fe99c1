/*
 * Lays out and walks each canvas of the event system in draw order, reporting texts and graphics
 * that do not fit and gathering the controls that can be reached. The walk hands a context of
 * clip, bounds, alpha and input flags down the tree, and each object narrows or replaces parts of
 * it for its children. Once all canvases are walked, the gathered controls are compared in pairs
 * for overlap, and a raycast at the middle of each tells whether a click lands on it. Those two
 * passes come last because they need the full list of controls and of modal canvases.
 */
#include "engine/ui/LayoutCheck.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

using Problem = LayoutCheck::Problem;

// Below this a widget counts as invisible.
constexpr float MinAlpha = 0.01f;
// A text may reach above its box by the room the font keeps over capitals for accents.
constexpr float AccentRoom = 0.15f;

bool HasArea(const UiRect& rect) {
    return rect.width > 0.0f && rect.height > 0.0f;
}

// The search starts at the object itself, so an object counts as inside itself. CheckReach needs
// this when the hit object is the control.
bool IsInside(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        if (&at->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

// Rounds up, so an excess of 0.6 pixels reads "1 px" and a reported problem never shows as "0 px".
std::string Pixels(float pixels) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f px", std::ceil(pixels));
    return text;
}

// An interactive widget as the player can reach it: the part of it that is not masked away.
struct Control {
    GameObject* object;
    Canvas* canvas;
    // In the units of its own canvas, so it can only be compared with controls of the same canvas.
    UiRect shown;
};

// Walks one root canvas's tree, carrying what its ancestors decide about the widgets below.
class CanvasWalk {
  public:
    // Sizes are in canvas units: with a scale factor of 2 one screen pixel is 0.5 units. The
    // problem and control lists belong to the caller and gather the results of several walks.
    CanvasWalk(Canvas& canvas, std::vector<Problem>& problems, std::vector<Control>& controls)
        : m_Canvas(canvas),
          m_Pixel(1.0f / canvas.ScaleFactor()), m_Screen{0.0f, 0.0f, canvas.Size().x,
                                                         canvas.Size().y},
          m_Problems(problems), m_Controls(controls) {}

    // The canvas holds a shade or shield over the whole screen: what lies below it is meant
    // to be out of reach (a dialog).
    bool IsModal() const { return m_Modal; }

    void Run() {
        // Nothing is masked at the top: what lies off the screen is found, not clipped away.
        constexpr float Far = 1e9f;
        Walk(m_Canvas.GetGameObject(),
             {{-Far, -Far, 2 * Far, 2 * Far}, m_Screen, "screen", 1.0f, true, true});
    }

  private:
    struct Context {
        UiRect clip;   // what masks leave visible
        UiRect bounds; // the screen, or the safe area inside a safe-area panel
        const char* boundsName;
        float alpha;
        bool interactable;
        bool raycasts;
    };

    // Allows one pixel of slack on each edge, so rounding does not stop a backdrop from counting.
    // With a scale factor of 2 and a canvas 960 units wide, a rectangle from 0.5 to 959.5 still
    // covers the width.
    bool CoversScreen(const UiRect& rect) const {
        return rect.x <= m_Pixel && rect.y <= m_Pixel && rect.XMax() >= m_Screen.XMax() - m_Pixel &&
               rect.YMax() >= m_Screen.YMax() - m_Pixel;
    }

    void Report(const GameObject& object, std::string what) {
        m_Problems.push_back({LayoutCheck::PathOf(object), std::move(what)});
    }

    // The context is taken by value: changes made here reach the children but not the siblings
    // visited afterwards.
    void Walk(GameObject& object, Context context) {
        // Returning here skips the whole subtree, so below the starting object a widget's own flag
        // is enough; its parents have already passed.
        if (!object.ActiveSelf()) {
            return;
        }
        const RectTransform* transform = object.GetComponent<RectTransform>();
        if (transform == nullptr) {
            return;
        }
        const UiParts& parts = transform->Parts();
        if (const CanvasGroup* group = parts.group; group != nullptr && group->IsEnabled()) {
            // Alpha multiplies down the tree (0.5 inside 0.5 gives 0.25), while the two flags stay
            // off for the whole subtree once one enabled group turns them off.
            context.alpha *= group->Alpha();
            context.interactable = context.interactable && group->Interactable();
            context.raycasts = context.raycasts && group->BlocksRaycasts();
        }
        // Leaving before the graphics and the selectable are looked at means that a faded-out
        // dialog neither makes its canvas modal nor adds controls.
        if (context.alpha <= MinAlpha) {
            return;
        }
        const UiRect rect = transform->Rect();
        if (const SafeArea* safe = parts.safeArea; safe != nullptr && safe->IsEnabled()) {
            // The nearest enabled safe area replaces the outer bounds; the two are not
            // intersected.
            context.bounds = rect;
            context.boundsName = "safe area";
        }
        for (const Graphic* graphic : parts.graphics) {
            if (!graphic->IsActiveAndEnabled()) {
                continue;
            }
            // Tested before the colour is looked at, so a fully transparent shield makes the
            // canvas modal as well. Once set, the flag stays set for the rest of the walk.
            m_Modal =
                m_Modal || (graphic->RaycastTarget() && context.raycasts && CoversScreen(rect));
            if (graphic->DrawnColor().a * context.alpha > MinAlpha) {
                CheckGraphic(object, *graphic, rect, context);
            }
        }
        if (const Selectable* selectable = parts.selectable;
            selectable != nullptr && selectable->IsInteractable() && context.interactable &&
            context.raycasts) {
            // The masked part is what gets stored, but the whole rectangle decides whether it
            // covers the screen. A control masked away entirely is dropped, and a full-screen one
            // is kept out of the overlap and reach checks.
            const UiRect shown = UiRect::Intersect(rect, context.clip);
            if (HasArea(shown) && !CoversScreen(rect)) {
                m_Controls.push_back({&object, &m_Canvas, shown});
            }
        }
        // Narrowed only after this object's own graphics and control were handled, so a mask clips
        // its children and not itself.
        if (const RectMask* mask = parts.mask; mask != nullptr && mask->IsEnabled()) {
            context.clip = UiRect::Intersect(context.clip, rect);
        }
        for (const Transform* child : object.GetTransform().Children()) {
            Walk(child->GetGameObject(), context);
        }
    }

    void CheckGraphic(const GameObject& object, const Graphic& graphic, const UiRect& rect,
                      const Context& context) {
        const UiRect shown = UiRect::Intersect(rect, context.clip);
        // A widget that is fully masked away, such as a row scrolled out of its viewport, is not a
        // problem.
        if (!HasArea(rect) || !HasArea(shown)) {
            return;
        }
        const auto* text = dynamic_cast<const Text*>(&graphic);
        if (text != nullptr && text->GetText().empty()) {
            return;
        }
        if (text != nullptr) {
            // What shows of a text is its lines, placed in its box by its alignment.
            const UiRect ink = UiRect::Intersect(InkOf(*text, rect), context.clip);
            if (HasArea(ink)) {
                CheckBounds(object, ink, context);
            }
            // The fit is judged against the whole box, so a text that a mask cuts in half is not
            // reported as too wide or too tall.
            CheckText(object, *text, rect);
        } else if (!CoversScreen(rect)) {
            CheckBounds(object, shown, context);
        }
    }

    // The size is capped at the box, so a text that overflows is left to CheckText and not
    // reported here as off the screen too. The y axis points up, hence the flipped fraction: in a
    // box from 0 to 40, a text 10 high with fraction 0 (top) is placed at 0 + 30 * 1 = 30.
    static UiRect InkOf(const Text& text, const UiRect& rect) {
        const Vector2 size = text.CurrentFit().size;
        const Vector2 align = AnchorFractions(text.Alignment()); // y: 0 top, 1 bottom
        const float width = std::min(size.x, rect.width);
        const float height = std::min(size.y, rect.height);
        return {rect.x + (rect.width - width) * align.x,
                rect.y + (rect.height - height) * (1.0f - align.y), width, height};
    }

    // Each entry of `out` is how far the widget sticks out on that side, negative when it stays
    // within. Only the first side more than half a pixel out is reported, in the order of `sides`.
    // With a scale factor of 2, a widget starting at -3 against bounds at 0 gives 3 / 0.5, "6 px"
    // at the left.
    void CheckBounds(const GameObject& object, const UiRect& shown, const Context& context) {
        const UiRect& in = context.bounds;
        const float out[] = {in.x - shown.x, shown.XMax() - in.XMax(), in.y - shown.y,
                             shown.YMax() - in.YMax()};
        const char* sides[] = {"left", "right", "bottom", "top"};
        for (int side = 0; side < 4; ++side) {
            if (out[side] > m_Pixel * 0.5f) {
                Report(object, std::string("lies outside the ") + context.boundsName + " by " +
                                   Pixels(out[side] / m_Pixel) + " at the " + sides[side]);
                return;
            }
        }
    }

    // Reports at most one problem per text, width before height before a split word. The accent
    // room only loosens the test and is not taken off the reported number: at scale 1, a font size
    // of 20 in a box 24 high passes up to 24 + 3 + 1 = 28, and a height of 30 is reported as 6 px.
    void CheckText(const GameObject& object, const Text& text, const UiRect& rect) {
        const Text::Fit fit = text.CurrentFit();
        const std::string quoted = "text \"" + text.GetText() + "\"";
        if (fit.size.x > rect.width + m_Pixel) {
            Report(object, quoted + " is " + Pixels((fit.size.x - rect.width) / m_Pixel) +
                               " wider than its box");
        } else if (fit.size.y > rect.height + AccentRoom * fit.fontSize + m_Pixel) {
            Report(object, quoted + " is " + Pixels((fit.size.y - rect.height) / m_Pixel) +
                               " taller than its box");
        } else if (fit.splitsWord) {
            Report(object, quoted + " splits a word between lines");
        }
    }

    Canvas& m_Canvas;
    float m_Pixel; // one screen pixel in canvas units
    UiRect m_Screen;
    std::vector<Problem>& m_Problems;
    std::vector<Control>& m_Controls;
    bool m_Modal = false;
};

// Looks at each pair once and files the problem under the control that was walked first. Controls
// nested in one another are meant to overlap and are skipped.
void CheckOverlaps(const std::vector<Control>& controls, std::vector<Problem>& problems) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            if (a.canvas != b.canvas || IsInside(*a.object, *b.object) ||
                IsInside(*b.object, *a.object)) {
                continue;
            }
            // One scale serves both controls because they share a canvas. The overlap must exceed
            // a pixel in both directions, so neighbours that merely touch pass.
            const float pixel = 1.0f / a.canvas->ScaleFactor();
            const UiRect both = UiRect::Intersect(a.shown, b.shown);
            if (both.width > pixel && both.height > pixel) {
                problems.push_back(
                    {LayoutCheck::PathOf(*a.object), "overlaps " + LayoutCheck::PathOf(*b.object)});
            }
        }
    }
}

// A click in the middle of a control must reach it, unless a dialog lies over it (a shade or
// shield over the whole screen, on its canvas or on the one that covers it).
void CheckReach(const std::vector<Control>& controls, const std::vector<const Canvas*>& modal,
                std::vector<Problem>& problems) {
    for (const Control& control : controls) {
        // The middle is that of the visible part, since the middle of the full rectangle could lie
        // behind a mask. It is converted because canvases can differ in scale.
        const Vector2 middle = control.canvas->CanvasToScreen(control.shown.Center());
        const EventSystem::Hit hit = EventSystem::Current().Raycast(middle);
        if (!hit) {
            problems.push_back(
                {LayoutCheck::PathOf(*control.object), "does not take a click in its middle"});
            continue;
        }
        // A hit on a child, such as the label of a button, counts as reaching the control.
        if (IsInside(*hit.object, *control.object)) {
            continue;
        }
        // Any widget of another, modal canvas may cover the control. On the control's own canvas
        // this is not enough, and the covering widget itself has to span the canvas to be accepted
        // below.
        if (hit.canvas != control.canvas &&
            std::find(modal.begin(), modal.end(), hit.canvas) != modal.end()) {
            continue;
        }
        const RectTransform* cover = hit.object->GetComponent<RectTransform>();
        const Vector2 size = hit.canvas->Size();
        const UiRect rect = cover->Rect();
        const float pixel = 1.0f / hit.canvas->ScaleFactor();
        // The same test as CoversScreen, in the units of the hit canvas, which need not be those
        // of the control's canvas.
        const bool coversCanvas = rect.x <= pixel && rect.y <= pixel &&
                                  rect.XMax() >= size.x - pixel && rect.YMax() >= size.y - pixel;
        if (!coversCanvas) {
            problems.push_back({LayoutCheck::PathOf(*control.object),
                                "is covered in its middle by " + LayoutCheck::PathOf(*hit.object)});
        }
    }
}

} // namespace

std::string LayoutCheck::PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* at = object.GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        path = at->GetGameObject().Name() + "/" + path;
    }
    return path;
}

std::vector<LayoutCheck::Problem> LayoutCheck::Run() {
    std::vector<Problem> problems;
    std::vector<Control> controls;
    std::vector<const Canvas*> modal;
    for (Canvas* canvas : EventSystem::Current().CanvasesInDrawOrder()) {
        // Must come before the walk, which reads the rectangles that the layout sets.
        UiLayout::Rebuild(canvas->GetGameObject());
        // A new walk for each canvas, so that the modal flag starts out false.
        CanvasWalk walk(*canvas, problems, controls);
        walk.Run();
        if (walk.IsModal()) {
            modal.push_back(canvas);
        }
    }
    CheckOverlaps(controls, problems);
    CheckReach(controls, modal, problems);
    return problems;
}

} // namespace engine
