// The one formula that turns a jump height into a launch speed, shared by platforms, boosters
// and the car.
#pragma once

namespace Player {

class CalculatorHelper {
  public:
    // The upward speed that lifts a body by `jumpHeight` under the physics gravity (the body's
    // own gravity scale is not taken into account): sqrt(jumpHeight * -2 * gravity.y).
    static float CalculateVerticalVelocity(float jumpHeight);
};

} // namespace Player
