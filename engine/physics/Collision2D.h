// What a component learns about a solid contact: the other collider, its own collider, the
// other object and rigid body, and the velocity of the other body relative to its own, taken
// as the contact began.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vector2 relativeVelocity;
};

} // namespace engine
