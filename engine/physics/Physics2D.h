// Settings of the 2D physics shared by all bodies: the gravity vector. It lives in the current
// run's physics world (forwarded in engine/core/CurrentRun.cpp); without a run it reads as the
// default and setting it does nothing.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Physics2D {
  public:
    static constexpr Vector2 DefaultGravity{0.0f, -9.81f};

    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);
};

} // namespace engine
