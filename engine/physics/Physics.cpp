#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Objects.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Distance along a (unit) direction in box space at which the ray enters the box.
std::optional<float> Enter(Vector3 origin, Vector3 direction, Vector3 low, Vector3 high) {
    float nearest = 0.0f;
    float farthest = Physics::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Axis(origin, axis);
        const float d = Axis(direction, axis);
        const float lo = Axis(low, axis);
        const float hi = Axis(high, axis);
        if (d == 0.0f) {
            if (o < lo || o > hi) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        if (nearest > farthest) {
            return std::nullopt;
        }
    }
    return nearest;
}

// The hit distance in world units for one box, tested in the box's own frame.
std::optional<float> Hit(const BoxCollider& box, const Ray& ray, Vector3 direction) {
    const Transform& transform = box.GetTransform();
    const Vector3 scale = transform.LossyScale();
    const Vector3 size = Vector3::Scale(box.Size(), scale);
    const Vector3 centre = transform.TransformPoint(box.Center());
    const Vector3 half = {std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f,
                          std::abs(size.z) * 0.5f};
    // Rotation is about z only, so undoing it keeps distances.
    const Vector3 origin = (ray.origin - centre).RotatedZ(-transform.Rotation());
    const Vector3 along = direction.RotatedZ(-transform.Rotation());
    return Enter(origin, along, -half, half);
}

} // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) {
    const Vector3 direction = ray.direction.Normalized();
    if (direction == Vector3{}) {
        return false;
    }
    std::optional<RaycastHit> best;
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
        const int layer = box->GetGameObject().Layer();
        // Enabled and on an active object counts, even before its set-up has run.
        if (!box->IsEnabled() || layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) {
            continue;
        }
        const std::optional<float> distance = Hit(*box, ray, direction);
        if (distance && *distance <= maxDistance && (!best || *distance < best->distance)) {
            best = RaycastHit{ray.origin + direction * *distance, *distance, box};
        }
    }
    if (best && hit != nullptr) {
        *hit = *best;
    }
    return best.has_value();
}

} // namespace engine
