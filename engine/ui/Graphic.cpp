/*
 * Multiplies colour by tint per channel, alpha included, so a half-transparent colour under a
 * half-transparent tint draws at 0.25; without a RectTransform the rect is empty.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawnColor() const {
    return {m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b, m_Color.a * m_Tint.a};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

UiRect Graphic::Rect() const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr ? rect->Rect() : UiRect{};
}

} // namespace engine
