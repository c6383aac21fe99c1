// A scroll view: its content (a child rectangle, usually larger than the viewport) follows a
// drag horizontally and/or vertically, glides on with inertia after release, and springs back
// when pulled past its ends. Reports its current velocity, its normalised position and the
// end of each drag.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollAxis.h"

#include <optional>

namespace engine {

class ScrollRect : public ComponentOf<ScrollRect>, public PointerHandler {
  public:
    using Movement = ScrollAxis::Movement;

    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    // The visible window; the scroll view's own rectangle when not set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }

    bool Horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool horizontal) { m_Horizontal = horizontal; }
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool vertical) { m_Vertical = vertical; }

    // Content speed in canvas units per second (negative x: moving left).
    Vector2 Velocity() const { return {m_X.Velocity(), m_Y.Velocity()}; }
    void SetVelocity(Vector2 velocity);
    void StopMovement();
    bool IsDragging() const { return m_X.IsDragging() || m_Y.IsDragging(); }

    // 0 with the content's left (bottom) edge at the viewport's, 1 with the right (top) edges
    // together.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    // The normalised position, after every change of it.
    Event<Vector2> onValueChanged;
    Event<> onEndDrag;

    // Canvas units the content moves per wheel notch.
    float ScrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float units) { m_ScrollSensitivity = units; }

    bool HandlesDrag() const override { return true; }
    bool HandlesScroll() const override { return true; }
    void OnScroll(Vector2 notches) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void LateUpdate() override;

  private:
    // Reads where viewport and content are into the two axes; false without content.
    bool UpdateGeometry() const;
    Vector2 ToContentSpace(Vector2 canvasPoint) const;
    void WritePosition();

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    float m_ScrollSensitivity = 40.0f;
    mutable ScrollAxis m_X;
    mutable ScrollAxis m_Y;
    std::optional<Vector2> m_LastNormalized;
};

} // namespace engine
