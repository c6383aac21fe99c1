// An image widget: a sprite (an SVG is rasterised at the size shown, so it stays crisp)
// tinted by the colour, or, without a sprite, a plain rectangle of the colour with optionally
// rounded corners.
#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class UiImage : public ComponentOf<UiImage, Graphic>, public AnimationTarget {
  public:
    UiImage() = default;
    explicit UiImage(std::shared_ptr<Sprite> sprite, Color color = Color::White())
        : ComponentOf(color), m_Sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    // Fit the sprite inside the rectangle with its own aspect ratio, centred.
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve) { m_PreserveAspect = preserve; }
    // Fill the rectangle with the sprite at its own aspect ratio, centred, and crop what lies
    // beyond the rectangle (a backdrop on a screen of another shape).
    // At most `maxCrop` of the sprite's width or height is cropped away: on a screen of a very
    // different shape the sprite is drawn smaller, and the rest of the rectangle stays empty.
    bool Cover() const { return m_Cover; }
    void SetCover(bool cover, float maxCrop = 1.0f) {
        m_Cover = cover;
        m_MaxCrop = maxCrop;
    }
    // Corner radius in canvas units for the plain rectangle drawn without a sprite.
    float CornerRadius() const { return m_CornerRadius; }
    void SetCornerRadius(float radius) { m_CornerRadius = radius; }

    // Where the picture is drawn inside `rect`.
    UiRect DrawnRect(const UiRect& rect) const;

    void Paint(UiPainter& painter) override;
    // An animation shows its frames here and fades the colour (unless a group on the same
    // object takes the fade).
    void SetAnimatedSprite(std::shared_ptr<Sprite> sprite) override {
        SetSprite(std::move(sprite));
    }
    void SetAnimatedAlpha(float alpha) override;

  private:
    std::shared_ptr<Sprite> m_Sprite;
    bool m_PreserveAspect = false;
    bool m_Cover = false;
    float m_MaxCrop = 1.0f;
    float m_CornerRadius = 0.0f;
};

} // namespace engine
