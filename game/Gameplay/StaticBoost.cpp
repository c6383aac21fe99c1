/*
 * Extends Booster by caching the sprite renderer on waking and swapping in the compressed sprite
 * on a collision, once the base class has handled it.
 */
#include "game/Gameplay/StaticBoost.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace Gameplay {

void StaticBoost::Awake() {
    Booster::Awake();
    m_Renderer = GetGameObject().GetComponent<engine::SpriteRenderer>();
}

void StaticBoost::OnCollisionEnter2D(const engine::Collision2D& collision) {
    Booster::OnCollisionEnter2D(collision);
    if (m_Renderer != nullptr) {
        m_Renderer->SetSprite(m_CompressedSprite);
    }
}

} // namespace Gameplay
