/*
 * Connects two ScrollAxis objects to the content's rectangle. Input, the normalised setters and
 * LateUpdate follow the same path: UpdateGeometry loads the current layout into the axes, the axes
 * change their positions, and WritePosition stores the result and reports it. The content's
 * anchored position is the lasting value, and the axes keep only speed and drag state between
 * calls.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
    return m_Viewport ? m_Viewport.Get() : GetComponent<RectTransform>();
}

Vector2 ScrollRect::ToContentSpace(Vector2 canvasPoint) const {
    const RectTransform* content = Content();
    const RectTransform* parent = content != nullptr ? content->ParentRect() : nullptr;
    // Without a parent rectangle there is nothing to invert, so the canvas point is used as it is.
    return parent != nullptr ? parent->ToCanvas().Invert(canvasPoint) : canvasPoint;
}

bool ScrollRect::UpdateGeometry() const {
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return false;
    }
    // Both rectangles in the space the content's anchored position is measured in.
    const UiRect view = viewport->Rect();
    const Vector2 viewMin = ToContentSpace(view.Min());
    const Vector2 viewMax = ToContentSpace(view.Max());
    const UiRect box = content->Rect();
    const Vector2 boxMin = ToContentSpace(box.Min());
    const Vector2 boxMax = ToContentSpace(box.Max());
    const Vector2 at = content->AnchoredPosition();
    const Vector2 pivot = content->Pivot();
    // Subtracting the anchored position gives the low edge at offset 0: an edge at -120 with
    // position -100 yields -20.
    m_X.SetGeometry(
        {viewMin.x, viewMax.x - viewMin.x, boxMin.x - at.x, boxMax.x - boxMin.x, pivot.x});
    m_Y.SetGeometry(
        {viewMin.y, viewMax.y - viewMin.y, boxMin.y - at.y, boxMax.y - boxMin.y, pivot.y});
    m_X.SetPosition(at.x);
    m_Y.SetPosition(at.y);
    return true;
}

void ScrollRect::WritePosition() {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    content->SetAnchoredPosition({m_X.Position(), m_Y.Position()});
    // This reads the geometry again, including the position just written. The first write only
    // records a value, since there is nothing to compare it with. The value is stored before the
    // event, so a handler that scrolls again is compared with the new one.
    const Vector2 normalized = NormalizedPosition();
    const bool changed = m_LastNormalized.has_value() && normalized != *m_LastNormalized;
    m_LastNormalized = normalized;
    if (changed) {
        onValueChanged.Invoke(normalized);
    }
}

void ScrollRect::SetVelocity(Vector2 velocity) {
    // A disabled axis gets no speed.
    m_X.SetVelocity(m_Horizontal ? velocity.x : 0.0f);
    m_Y.SetVelocity(m_Vertical ? velocity.y : 0.0f);
}

void ScrollRect::StopMovement() {
    m_X.StopMovement();
    m_Y.StopMovement();
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!UpdateGeometry()) {
        return {};
    }
    return {m_X.NormalizedPosition(), m_Y.NormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    if (UpdateGeometry()) {
        m_X.SetNormalizedPosition(position.x);
        m_Y.SetNormalizedPosition(position.y);
        WritePosition();
    }
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (UpdateGeometry()) {
        m_X.SetNormalizedPosition(value);
        WritePosition();
    }
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (UpdateGeometry()) {
        m_Y.SetNormalizedPosition(value);
        WritePosition();
    }
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
    if (!UpdateGeometry()) {
        return;
    }
    // The pointer is converted to the content's units, so the content keeps pace with it under any
    // canvas scale.
    const Vector2 pointer = ToContentSpace(event.position);
    if (m_Horizontal) {
        m_X.BeginDrag(pointer.x);
    }
    if (m_Vertical) {
        m_Y.BeginDrag(pointer.y);
    }
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    if (!IsDragging() || !UpdateGeometry()) {
        return;
    }
    const Vector2 pointer = ToContentSpace(event.position);
    // An axis whose drag never began ignores this call, so disabled directions stay put.
    m_X.Drag(pointer.x);
    m_Y.Drag(pointer.y);
    WritePosition();
}

void ScrollRect::OnEndDrag(const PointerEvent& /*event*/) {
    if (!IsDragging()) {
        return;
    }
    // Both drags end before the event, so handlers already see IsDragging as false and can start a
    // new scroll.
    m_X.EndDrag();
    m_Y.EndDrag();
    onEndDrag.Invoke();
}

void ScrollRect::OnScroll(Vector2 notches) {
    if (IsDragging() || !UpdateGeometry()) {
        return;
    }
    // A view that scrolls one way only takes either wheel; the wheel turned up shows what is
    // above (the content moves down), turned right what is to the right.
    Vector2 delta{-notches.x, -notches.y};
    if (m_Vertical && !m_Horizontal && delta.y == 0.0f) {
        delta.y = delta.x;
    }
    // One notch up gives delta.y = -1 and so delta.x = 1, which moves the content right by the
    // sensitivity, 40 units by default.
    if (m_Horizontal && !m_Vertical && delta.x == 0.0f) {
        delta.x = -delta.y;
    }
    const auto move = [this](ScrollAxis& axis, bool enabled, float by) {
        if (enabled && by != 0.0f) {
            const float position = axis.Position() + by * m_ScrollSensitivity;
            // The wheel stops dead at the limit with no elastic pull, and clearing the speed keeps
            // an earlier glide from carrying on. Unrestricted movement has no correction, so it
            // passes freely.
            axis.SetPosition(position + axis.OutOfBounds(position));
            axis.StopMovement();
        }
    };
    move(m_X, m_Horizontal, delta.x);
    move(m_Y, m_Vertical, delta.y);
    WritePosition();
}

void ScrollRect::LateUpdate() {
    if (!UpdateGeometry()) {
        return;
    }
    const float dt = Time::DeltaTime();
    // The axes tick during a drag too, because that is where the release speed is measured.
    if (m_Horizontal) {
        m_X.Tick(dt);
    }
    if (m_Vertical) {
        m_Y.Tick(dt);
    }
    // Written even when nothing moved, so a change of content or viewport size also reaches
    // onValueChanged.
    WritePosition();
}

} // namespace engine
