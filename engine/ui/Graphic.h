// Base of the widgets that draw something (image, text): a colour, whether the pointer can hit
// it, and a tint that a button or toggle sets for its hover and pressed looks.
#pragma once

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <optional>

namespace engine {

class RectTransform;
class UiPainter;

class Graphic : public Component {
  public:
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    // Hit by the pointer: blocks what lies below and passes the events up to its parents.
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }
    Color Tint() const { return m_Tint; }
    void SetTint(Color tint) { m_Tint = tint; }
    // The colour drawn: colour times tint.
    Color DrawnColor() const;

    RectTransform* GetRectTransform() const;
    UiRect Rect() const;

    // Draws the widget (called for each active and enabled graphic in tree order).
    virtual void Paint(UiPainter& painter) = 0;
    // The size the content would like in canvas units (a text's), if it has one.
    virtual std::optional<Vector2> PreferredSize() const { return std::nullopt; }

  protected:
    explicit Graphic(Color color = Color::White(), bool raycastTarget = true)
        : m_Color(color), m_RaycastTarget(raycastTarget) {}

  private:
    Color m_Color;
    bool m_RaycastTarget;
    Color m_Tint = Color::White();
};

} // namespace engine
