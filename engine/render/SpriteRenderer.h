// Draws a sprite on its object in the world: its pivot on the object (the middle unless set),
// `Size()` world units wide
// and high (times the object's scale), turned with it, tinted by `Color()` (alpha fades it),
// optionally mirrored. Higher sorting orders are drawn over lower ones.
#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/math/Vector2.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer>, public AnimationTarget {
  public:
    // A sprite without a size set is shown at this many pixels of its own per world unit.
    static constexpr float PixelsPerUnit = 100.0f;

    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite, Vector2 size = {});

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    // Width and height in world units before the object's scale.
    Vector2 Size() const;
    void SetSize(Vector2 size) { m_Size = size; }
    // Width and height in the world: the size times the object's scale (what is seen).
    Vector2 WorldSize() const;
    engine::Color Color() const { return m_Color; }
    void SetColor(engine::Color color) { m_Color = color; }
    bool FlipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    // The point of the sprite that sits on the object: fractions of its size from the bottom
    // left, (0.5, 0.5) the middle, (0.5, 0) the middle of the bottom edge.
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(Vector2 pivot) { m_Pivot = pivot; }
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    void SetAnimatedSprite(std::shared_ptr<Sprite> sprite) override {
        SetSprite(std::move(sprite));
    }
    void SetAnimatedAlpha(float alpha) override { m_Color.a = alpha; }

  private:
    std::shared_ptr<Sprite> m_Sprite;
    Vector2 m_Size;
    Vector2 m_Pivot{0.5f, 0.5f};
    engine::Color m_Color;
    bool m_FlipX = false;
    int m_SortingOrder = 0;
};

} // namespace engine
