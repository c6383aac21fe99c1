// A 2D vector of floats in world units: positions, velocities and directions in the plane.
#pragma once

#include <cmath>

namespace engine {

// Does plane arithmetic on small values: the plain operators return new vectors, and the compound
// ones assign such a result back. Normalized builds on Magnitude and division.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked, so callers must rule out zero.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    Vector2 Normalized() const {
        const float m = Magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8); a length of 1e-6 or less gives the zero vector
        // instead of dividing.
        return m > 1e-6f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

} // namespace engine
