/*
 * Solves v * v = 2 * g * h for v; gravity.y must be negative.
 */
#include "game/Player/CalculatorHelper.h"

#include <cmath>

#include "engine/physics/Physics2D.h"

namespace Player {

float CalculatorHelper::CalculateVerticalVelocity(float jumpHeight) {
    return std::sqrt(jumpHeight * -2.0f * engine::Physics2D::Gravity().y);
}

} // namespace Player
