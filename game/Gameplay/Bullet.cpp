/*
 * Ends a bullet's life in one of two ways: a physics step finds its position outside the view, or
 * a trigger contact with an enemy passes on the damage and uses the bullet up.
 */
#include "game/Gameplay/Bullet.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/GameController.h"

namespace Gameplay {

void Bullet::FixedUpdate() {
    const engine::Vector3 position = GetTransform().Position();
    const engine::Vector3 low = GameController::BottomLeftCorner();
    const engine::Vector3 high = GameController::TopRightCorner();
    if (position.x > high.x || position.x < low.x || position.y > high.y || position.y < low.y) {
        engine::Destroy(GetGameObject());
    }
}

void Bullet::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& object = other.GetGameObject();
    // Other triggers are ignored and the bullet flies on, as it does when a tagged object has no
    // Enemy component.
    if (!object.CompareTag("Enemy")) {
        return;
    }
    if (auto* enemy = object.GetComponent<Enemy>()) {
        enemy->TakeDamage(m_BulletDamage);
        engine::Destroy(GetGameObject());
    }
}

} // namespace Gameplay
