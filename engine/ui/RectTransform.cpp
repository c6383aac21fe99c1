#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    m_Placement.anchorMin = min;
    m_Placement.anchorMax = max;
}

void RectTransform::Stretch(float left, float right, float bottom, float top) {
    m_Placement.anchorMin = {0.0f, 0.0f};
    m_Placement.anchorMax = {1.0f, 1.0f};
    m_Placement.sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits at the same fraction of the inset box as of the parent.
    m_Placement.anchoredPosition = {
        left * (1.0f - m_Placement.pivot.x) - right * m_Placement.pivot.x,
        bottom * (1.0f - m_Placement.pivot.y) - top * m_Placement.pivot.y};
}

void RectTransform::SetSize(Vector2 size) {
    const RectTransform* parent = ParentRect();
    const UiRect parentRect = parent != nullptr ? parent->LayoutRect() : UiRect{};
    m_Placement.sizeDelta = RectLayout::SizeDeltaFor(parentRect, m_Placement, size);
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* at = &GetTransform(); at != nullptr; at = at->Parent()) {
        if (Canvas* canvas = at->GetGameObject().GetComponent<Canvas>()) {
            found = canvas;
        }
    }
    return found;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    const Canvas* canvas = GetComponent<Canvas>();
    const RectTransform* parent = ParentRect();
    if (canvas != nullptr && canvas->IsRootCanvas()) {
        const Vector2 size = canvas->Size();
        return {{0.0f, 0.0f, size.x, size.y}, {}};
    }
    const Frame outer = parent != nullptr ? parent->ComputeFrame() : Frame{};
    const UiRect layout = RectLayout::Place(outer.layout, m_Placement);
    const Vector3 scale = GetTransform().LocalScale();
    const Vector2 pivotAt{layout.x + layout.width * m_Placement.pivot.x,
                          layout.y + layout.height * m_Placement.pivot.y};
    return {layout, outer.toCanvas.After(UiAffine::ScaleAbout(pivotAt, {scale.x, scale.y}))};
}

UiRect RectTransform::LayoutRect() const {
    return ComputeFrame().layout;
}

UiAffine RectTransform::ToCanvas() const {
    return ComputeFrame().toCanvas;
}

UiRect RectTransform::Rect() const {
    const Frame frame = ComputeFrame();
    return frame.toCanvas.Apply(frame.layout);
}

} // namespace engine
