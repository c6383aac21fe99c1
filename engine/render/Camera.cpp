/*
 * Converts between pixels and world points for a camera that does not turn: position, field of
 * view and aspect enter the sums, rotation does not. It also keeps a list of enabled cameras, from
 * which Main picks the one to draw with, and reports the motion of fixed steps to its transform.
 */
#include "engine/render/Camera.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"

#include <cmath>
#include <numbers>

namespace engine {

float Camera::Aspect() const {
    return m_Aspect.value_or(static_cast<float>(Screen::Width()) /
                             static_cast<float>(Screen::Height()));
}

float Camera::HalfHeightAtUnitDepth() const {
    return std::tan(m_FieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

// Pixels become -1..1 across the screen and are then scaled by the view's half size at that depth.
// On a 540x960 screen with 60 degrees and depth 10, the half height is 5.77 and the half width
// 3.25, so pixel (540, 960) lies at the camera's position plus (3.25, 5.77, 10).
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float halfHeight = HalfHeightAtUnitDepth() * screen.z;
    const float halfWidth = halfHeight * Aspect();
    const float ndcX = screen.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f;
    return GetTransform().Position() + Vector3{ndcX * halfWidth, ndcY * halfHeight, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 offset = world - GetTransform().Position();
    // At the camera's own depth the divisions below would be by zero. A point behind the camera
    // gets through with a negative z and mirrored x and y.
    if (offset.z == 0.0f) {
        return {0.0f, 0.0f, 0.0f};
    }
    const float halfHeight = HalfHeightAtUnitDepth() * offset.z;
    const float halfWidth = halfHeight * Aspect();
    const float ndcX = offset.x / halfWidth;
    const float ndcY = offset.y / halfHeight;
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::Width()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::Height()), offset.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, m_Near});
    const Vector3 direction = (onNear - GetTransform().Position()).Normalized();
    return Ray{onNear, direction};
}

// Holds bare pointers in the order of enabling; OnDisable must take a camera out before it goes
// away.
std::vector<Camera*>& Camera::Live() {
    static std::vector<Camera*> live;
    return live;
}

void Camera::OnEnable() {
    Live().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Live(), this);
}

Camera* Camera::Main() {
    for (Camera* camera : Live()) {
        if (camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    // Objects made by a scene's builder are set up one after the other, so while they awake a
    // camera built later is not live yet; it still counts.
    Camera* fallback = Live().empty() ? nullptr : Live().front();
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        if (!camera->IsEnabled()) {
            continue;
        }
        if (camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
        if (fallback == nullptr) {
            fallback = camera;
        }
    }
    return fallback;
}

void Camera::FixedUpdate() {
    // Overwritten by each step, so after several steps in one frame the start of the last one
    // remains. Update then notes the motion once, and frames without a step note nothing.
    m_StepFrom = GetTransform().Position();
    m_StepNoted = false;
}

void Camera::Update() {
    if (!m_StepNoted) {
        GetTransform().NoteStepMotion(m_StepFrom, GetTransform().Position());
        m_StepNoted = true;
    }
}

} // namespace engine
