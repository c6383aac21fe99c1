/*
 * Converts between canvas units and screen pixels and paints the widget tree of a canvas. Draw
 * lays the tree out, then PaintTree walks it depth first, handing alpha, scale and clip down to
 * children as nested painter state. OnEnable registers the canvas with the EventSystem and takes
 * its sequence number from there; OnDisable and the destructor unregister it.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiOverlay.h"
#include "engine/ui/UiPainter.h"

namespace engine {
namespace {

// Checking ActiveSelf is enough below the root, as an inactive parent ends the walk before its
// children. Each push sets a flag and is popped in reverse order; the early returns come before
// the first push, so they leave nothing to undo.
void PaintTree(GameObject& object, UiPainter& painter) {
    if (!object.ActiveSelf()) {
        return;
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    static const UiParts none;
    const UiParts& parts = rect != nullptr ? rect->Parts() : none;
    bool scaled = false;
    bool alpha = false;
    bool clip = false;
    if (const CanvasGroup* group = parts.group; group != nullptr && group->IsEnabled()) {
        if (group->Alpha() <= 0.0f) {
            return;
        }
        painter.PushAlpha(group->Alpha());
        alpha = true;
    }
    if (const Selectable* selectable = parts.selectable;
        selectable != nullptr && selectable->DrawScale() != 1.0f) {
        const float s = selectable->DrawScale();
        painter.PushAffine(UiAffine::ScaleAbout(rect->Rect().Center(), {s, s}));
        scaled = true;
    }
    for (Graphic* graphic : parts.graphics) {
        if (graphic->IsActiveAndEnabled()) {
            graphic->Paint(painter);
        }
    }
    // Pushed after the object's own graphics and popped before its overlays, so the mask cuts off
    // only the children.
    if (const RectMask* mask = parts.mask; mask != nullptr && mask->IsEnabled()) {
        painter.PushClip(rect->Rect());
        clip = true;
    }
    for (const Transform* child : object.GetTransform().Children()) {
        PaintTree(child->GetGameObject(), painter);
    }
    if (clip) {
        painter.PopClip();
    }
    for (UiOverlay* overlay : parts.overlays) {
        if (const auto* component = dynamic_cast<const Component*>(overlay);
            component != nullptr && component->IsActiveAndEnabled()) {
            overlay->PaintOverChildren(painter);
        }
    }
    if (scaled) {
        painter.PopAffine();
    }
    if (alpha) {
        painter.PopAlpha();
    }
}

} // namespace

// m_Sequence is not copied: a copy gets its own number when it is enabled.
Canvas::Canvas(const Canvas& other)
    : ComponentOf<Canvas>(other), m_ReferenceResolution(other.m_ReferenceResolution),
      m_Match(other.m_Match), m_SortingOrder(other.m_SortingOrder) {}

Canvas::~Canvas() {
    EventSystem::Current().Unregister(*this);
}

void Canvas::SetSortingOrder(int order) {
    m_SortingOrder = order;
}

Vector2 Canvas::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    return RectLayout::ScaleFactor(ScreenSize(), m_ReferenceResolution, m_Match);
}

Vector2 Canvas::Size() const {
    // At a factor of 2, a 1080x1920 screen is 540x960 canvas units.
    return ScreenSize() / ScaleFactor();
}

Vector2 Canvas::ScreenToCanvas(Vector2 pixels) const {
    return pixels / ScaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 point) const {
    return point * ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetGameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    m_Sequence = EventSystem::Current().Register(*this);
}

void Canvas::OnDisable() {
    EventSystem::Current().Unregister(*this);
}

void Canvas::Draw(Renderer& renderer) {
    UiLayout::Rebuild(GetGameObject());
    // The renderer may have more pixels than the screen has (a high-density window).
    const float density = static_cast<float>(renderer.Width()) / ScreenSize().x;
    // With a renderer 2160 pixels wide on a 1080 pixel screen, density is 2, so a factor of 2
    // paints 4 renderer pixels per canvas unit.
    UiPainter painter(renderer, ScaleFactor() * density);
    PaintTree(GetGameObject(), painter);
}

} // namespace engine
