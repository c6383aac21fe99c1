/*
 * Draws a sprite or a plain rectangle into the widget's rectangle. Paint picks the case, and
 * DrawnRect works out the sprite's size and centring.
 */
#include "engine/ui/UiImage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>

namespace engine {

UiRect UiImage::DrawnRect(const UiRect& rect) const {
    if ((!m_PreserveAspect && !m_Cover) || !m_Sprite) {
        return rect;
    }
    const Vector2 own = m_Sprite->PixelSize();
    if (own.x <= 0.0f || own.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    const float fit = std::min(rect.width / own.x, rect.height / own.y);
    const float cover = std::max(rect.width / own.x, rect.height / own.y);
    // For a 100x50 sprite in a 100x100 rectangle, fit is 1 and cover is 2. A crop limit of 0.25
    // caps the scale at 1 / 0.75 = 1.33, so the sprite is 133 wide and loses a quarter of it. A
    // limit of 1 skips the division, which would be by zero.
    const float scale =
        m_Cover ? (m_MaxCrop < 1.0f ? std::min(cover, fit / (1.0f - m_MaxCrop)) : cover) : fit;
    const float width = own.x * scale;
    const float height = own.y * scale;
    return {rect.x + (rect.width - width) * 0.5f, rect.y + (rect.height - height) * 0.5f, width,
            height};
}

void UiImage::SetAnimatedAlpha(float alpha) {
    if (GetComponent<CanvasGroup>() == nullptr) {
        Color color = GetColor();
        color.a = alpha;
        SetColor(color);
    }
}

void UiImage::Paint(UiPainter& painter) {
    const UiRect rect = Rect();
    // Only a covering sprite can extend past the rectangle, so only it needs the clip.
    if (m_Sprite && m_Cover) {
        painter.PushClip(rect);
        painter.DrawSprite(*m_Sprite, DrawnRect(rect), DrawnColor());
        painter.PopClip();
    } else if (m_Sprite) {
        painter.DrawSprite(*m_Sprite, DrawnRect(rect), DrawnColor());
    } else {
        painter.FillRect(rect, DrawnColor(), m_CornerRadius);
    }
}

} // namespace engine
