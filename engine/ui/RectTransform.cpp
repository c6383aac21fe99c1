/*
 * Works out where a UI object lies by following its parents up to the root canvas. Rectangles are
 * computed afresh on each call, so a moved parent needs no notification. The lookups of parent,
 * canvas and sibling components are cached instead, and each use first checks whether the cache
 * still matches the objects.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiOverlay.h"

#include <type_traits>

namespace engine {

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    m_Placement.anchorMin = min;
    m_Placement.anchorMax = max;
}

// A coordinate that is not given keeps its present value, so one axis can be animated alone.
bool RectTransform::SetAnimatedPosition(std::optional<float> x, std::optional<float> y) {
    m_Placement.anchoredPosition = {x.value_or(m_Placement.anchoredPosition.x),
                                    y.value_or(m_Placement.anchoredPosition.y)};
    return true;
}

// With stretched anchors the delta fits only the parent's present size; if the parent is resized
// later, this rectangle changes with it.
void RectTransform::SetSize(Vector2 size) {
    const RectTransform* parent = ParentRect();
    const UiRect parentRect = parent != nullptr ? parent->LayoutRect() : UiRect{};
    m_Placement.sizeDelta = RectLayout::SizeDeltaFor(parentRect, m_Placement, size);
}

const RectTransform::Links& RectTransform::CurrentLinks() const {
    const Transform* parent = GetTransform().Parent();
    const std::size_t own = GetGameObject().Components().size();
    const std::size_t parents = parent != nullptr ? parent->GetGameObject().Components().size() : 0;
    Links& links = m_Links;
    // Component counts serve as a cheap sign that something was added or removed on either object,
    // and the IsGone() checks catch a cached target that was destroyed.
    const bool stale = !links.valid || links.parent != parent || links.ownComponents != own ||
                       links.parentComponents != parents || links.parentRect.IsGone() ||
                       links.canvas.IsGone();
    if (stale) {
        links.parent = parent;
        links.ownComponents = own;
        links.parentComponents = parents;
        links.parentRect =
            parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
        links.canvas = GetComponent<Canvas>();
        links.valid = true;
    }
    return links;
}

// Compares the component list entry by entry, so a swap that leaves the count unchanged is noticed
// too. The returned reference is to a member that a later call may refill.
const UiParts& RectTransform::Parts() const {
    const auto& components = GetGameObject().Components();
    bool stale = m_PartsOf.size() != components.size();
    for (std::size_t i = 0; !stale && i < components.size(); ++i) {
        stale = m_PartsOf[i].Get() != components[i].get();
    }
    if (!stale) {
        return m_Parts;
    }
    m_PartsOf.clear();
    m_Parts = {};
    for (const auto& component : components) {
        Component* c = component.get();
        m_PartsOf.emplace_back(c);
        const auto take = [c](auto*& field) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
            // The first component of a kind wins and later ones are ignored, whereas graphics and
            // overlays are all collected in component order.
            if (field == nullptr) {
                field = dynamic_cast<T*>(c);
            }
        };
        take(m_Parts.group);
        take(m_Parts.mask);
        take(m_Parts.selectable);
        take(m_Parts.layout);
        take(m_Parts.element);
        take(m_Parts.fitter);
        take(m_Parts.safeArea);
        take(m_Parts.scaleToFit);
        if (auto* graphic = dynamic_cast<Graphic*>(c)) {
            m_Parts.graphics.push_back(graphic);
        }
        if (auto* overlay = dynamic_cast<UiOverlay*>(c)) {
            m_Parts.overlays.push_back(overlay);
        }
    }
    return m_Parts;
}

RectTransform* RectTransform::ParentRect() const {
    return CurrentLinks().parentRect.Get();
}

// Goes on after a match, so the topmost canvas in the chain is returned and not the nearest. The
// climb ends at a parent without a RectTransform.
Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const RectTransform* at = this; at != nullptr; at = at->ParentRect()) {
        if (Canvas* canvas = at->CurrentLinks().canvas.Get()) {
            found = canvas;
        }
    }
    return found;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    const Links& links = CurrentLinks();
    const Canvas* canvas = links.canvas.Get();
    const RectTransform* parent = links.parentRect.Get();
    // A root canvas ends the recursion: its rectangle starts at the origin with the canvas's size,
    // and its own placement is not used.
    if (canvas != nullptr && canvas->IsRootCanvas()) {
        const Vector2 size = canvas->Size();
        return {{0.0f, 0.0f, size.x, size.y}, {}};
    }
    const Frame outer = parent != nullptr ? parent->ComputeFrame() : Frame{};
    const UiRect layout = RectLayout::Place(outer.layout, m_Placement);
    const Vector3 scale = GetTransform().LocalScale();
    const Vector2 pivotAt{layout.x + layout.width * m_Placement.pivot.x,
                          layout.y + layout.height * m_Placement.pivot.y};
    // Scale goes only into the transform, never into `layout`, so children are laid out against
    // their parent's unscaled size.
    return {layout, outer.toCanvas.After(UiAffine::ScaleAbout(pivotAt, {scale.x, scale.y}))};
}

UiRect RectTransform::LayoutRect() const {
    return ComputeFrame().layout;
}

UiAffine RectTransform::ToCanvas() const {
    return ComputeFrame().toCanvas;
}

// Includes the scale of this object and its parents, unlike LayoutRect(): at a scale of 2, a width
// of 100 there is 200 here.
UiRect RectTransform::Rect() const {
    const Frame frame = ComputeFrame();
    return frame.toCanvas.Apply(frame.layout);
}

} // namespace engine
