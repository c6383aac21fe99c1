/*
 * Moves the camera up towards its target in each physics step, easing with a velocity carried over
 * from step to step. A target level with the camera or below it leaves the camera where it is.
 */
#include "game/Gameplay/CameraFollow.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace Gameplay {

void CameraFollow::FixedUpdate() {
    if (!target) {
        return;
    }
    engine::Transform& camera = GetTransform();
    const engine::Vector3 current = camera.Position();
    if (target->Position().y <= current.y) {
        return;
    }
    // One step of a critically damped spring towards the goal, without a speed limit.
    const engine::Vector3 goal{current.x, target->Position().y, current.z};
    const float step = engine::Time::FixedDeltaTime();
    // The step cancels out of x, which is 2 / speed, so speed must not be zero. At 0.3, x is about
    // 6.67 and e about 0.01: starting from rest, one step closes about 92% of the gap.
    const float omega = 2.0f / (speed * step);
    const float x = omega * step;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vector3 change = current - goal;
    const engine::Vector3 q = (m_CurrentVelocity + change * omega) * step;
    m_CurrentVelocity = (m_CurrentVelocity - q * omega) * e;
    engine::Vector3 next = goal + (change + q) * e;
    // The product is positive only when next lies beyond the goal as seen from the current
    // position.
    if (engine::Vector3::Dot(goal - current, next - goal) > 0) {
        next = goal; // would overshoot
        m_CurrentVelocity = {};
    }
    camera.SetPosition(next);
}

} // namespace Gameplay
