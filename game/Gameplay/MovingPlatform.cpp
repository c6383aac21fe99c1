/*
 * Moves the object sideways at a constant speed, drawn once in Awake, and turns it round near the
 * view's edges.
 */
#include "game/Gameplay/MovingPlatform.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/Gameplay/GameController.h"

namespace Gameplay {

void MovingPlatform::Awake() {
    movementSpeed = engine::Random::Range(movementSpeed * 0.5f, movementSpeed);
}

void MovingPlatform::Update() {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.Position();
    // Between the two limits the direction is kept. Only the sign changes, not the position, so a
    // platform beyond a limit simply heads back.
    if (position.x > GameController::TopRightCorner().x - 1) {
        m_Direction = -1;
    } else if (position.x < GameController::BottomLeftCorner().x + 1) {
        m_Direction = 1;
    }
    const float step = movementSpeed * static_cast<float>(m_Direction) * engine::Time::DeltaTime();
    transform.SetPosition({position.x + step, position.y, position.z});
}

} // namespace Gameplay
