// 3D queries: a ray cast against the 3D box colliders of the open scenes.
#pragma once

#include "engine/math/Vector3.h"

#include <limits>

namespace engine {

class BoxCollider;

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

struct RaycastHit {
    Vector3 point;
    float distance = 0.0f;
    BoxCollider* collider = nullptr;
};

class Physics {
  public:
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest enabled box collider (on an active object) on a layer in the mask (bit 1 <<
    // layer) that the ray meets within maxDistance. A ray starting inside a box hits it at once.
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit);
};

} // namespace engine
