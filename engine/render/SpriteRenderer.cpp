/*
 * Works out how large a sprite appears, from the set size or else the picture's pixels, before and
 * after the object's scale.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

SpriteRenderer::SpriteRenderer(std::shared_ptr<Sprite> sprite, Vector2 size)
    : m_Sprite(std::move(sprite)), m_Size(size) {}

Vector2 SpriteRenderer::Size() const {
    // One non-zero side counts as a set size, so (2, 0) is returned unchanged.
    if ((m_Size.x != 0.0f || m_Size.y != 0.0f) || !m_Sprite) {
        return m_Size;
    }
    // A picture of 250 x 100 pixels becomes 2.5 x 1 units.
    return m_Sprite->PixelSize() / PixelsPerUnit;
}

Vector2 SpriteRenderer::WorldSize() const {
    const Vector3 scale = GetTransform().LossyScale();
    const Vector2 size = Size();
    // A mirroring scale of -2 still doubles the size instead of making it negative.
    return {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
}

} // namespace engine
