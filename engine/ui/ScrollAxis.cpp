/*
 * Turns pointer movement and elapsed time into a content offset for one axis. Drag places the
 * content relative to where BeginDrag caught it, while Tick measures the speed during the drag and
 * uses it for the glide or spring-back afterwards. ContentBounds and OutOfBounds define the
 * allowed range for both, so the geometry must be set before either runs.
 */
#include "engine/ui/ScrollAxis.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float Tolerance = 0.001f;
constexpr float RestingSpeed = 1.0f;

} // namespace

ScrollAxis::Bounds ScrollAxis::ContentBounds(float position) const {
    Bounds bounds{m_Geometry.contentMinAtZero + position, m_Geometry.contentSize};
    // A content smaller than the view scrolls as if it filled the view, resting at its pivot.
    const float excess = m_Geometry.viewSize - bounds.size;
    // Content of 60 in a view of 100 with pivot 0.5 has an excess of 40: its low edge moves down
    // by 20 and its size becomes 100.
    if (excess > 0.0f) {
        bounds.min -= excess * m_Geometry.contentPivot;
        bounds.size = m_Geometry.viewSize;
    }
    return bounds;
}

float ScrollAxis::OutOfBounds(float position) const {
    if (settings.movement == Movement::Unrestricted) {
        return 0.0f;
    }
    // The result is a signed correction to add to the position. With a view from 0 to 100 and
    // content of 300 starting at 0, position 20 gives -20 and position -250 gives 50.
    const Bounds content = ContentBounds(position);
    const float viewMax = m_Geometry.viewMin + m_Geometry.viewSize;
    const float minOffset = m_Geometry.viewMin - content.min;
    const float maxOffset = viewMax - (content.min + content.size);
    if (minOffset < -Tolerance) {
        return minOffset;
    }
    if (maxOffset > Tolerance) {
        return maxOffset;
    }
    return 0.0f;
}

float ScrollAxis::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // The pull grows ever more slowly and stays below the view size. In a view of 500, stretching
    // by 100 gives about 49.5.
    const float pull = 1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f);
    return std::copysign(pull * viewSize, overStretching);
}

void ScrollAxis::BeginDrag(float pointer) {
    m_Dragging = true;
    m_Velocity = 0.0f;
    m_PointerStart = pointer;
    m_PositionStart = m_Position;
    m_PreviousPosition = m_Position;
}

void ScrollAxis::Drag(float pointer) {
    if (!m_Dragging) {
        return;
    }
    float position = m_PositionStart + (pointer - m_PointerStart);
    // Adding the offset puts the content exactly at its limit; the elastic case then gives back
    // part of the stretch. Working from the start position keeps the damped result from being
    // damped again on the next move.
    const float offset = OutOfBounds(position);
    position += offset;
    if (offset != 0.0f && settings.movement == Movement::Elastic) {
        position -= RubberDelta(offset, m_Geometry.viewSize);
    }
    m_Position = position;
}

float ScrollAxis::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                             float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    // A critically damped spring, with a polynomial in place of the exponential decay so that long
    // frames stay stable.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

void ScrollAxis::Tick(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    if (m_Dragging) {
        if (settings.inertia) {
            const float measured = (m_Position - m_PreviousPosition) / dt;
            // Moves the speed part of the way to the latest measurement, 20% for a frame of 0.02
            // s, so one jerky frame does not decide the glide and holding still lets it fade.
            m_Velocity += (measured - m_Velocity) * std::min(1.0f, dt * 10.0f);
        }
        m_PreviousPosition = m_Position;
        return;
    }
    const float offset = OutOfBounds(m_Position);
    if (offset == 0.0f && m_Velocity == 0.0f) {
        m_PreviousPosition = m_Position;
        return;
    }
    float position = m_Position;
    // Spring-back takes precedence over gliding and works even with inertia off.
    if (settings.movement == Movement::Elastic && offset != 0.0f) {
        position = SmoothDamp(position, position + offset, m_Velocity, settings.elasticity, dt);
        if (std::fabs(m_Velocity) < RestingSpeed) {
            m_Velocity = 0.0f;
        }
    } else if (settings.inertia) {
        // The power of dt makes the decay independent of frame rate: two half-second steps slow
        // the content as much as one full second.
        m_Velocity *= std::pow(settings.decelerationRate, dt);
        if (std::fabs(m_Velocity) < RestingSpeed) {
            m_Velocity = 0.0f;
        }
        position += m_Velocity * dt;
    } else {
        m_Velocity = 0.0f;
    }
    if (settings.movement == Movement::Clamped) {
        position += OutOfBounds(position);
    }
    m_Position = position;
    m_PreviousPosition = m_Position;
}

float ScrollAxis::NormalizedPosition() const {
    const Bounds content = ContentBounds(m_Position);
    const float range = content.size - m_Geometry.viewSize;
    // Content that fits has no range to divide by, so the answer is just one end or the other.
    if (range <= Tolerance) {
        return m_Geometry.viewMin > content.min + Tolerance ? 1.0f : 0.0f;
    }
    return (m_Geometry.viewMin - content.min) / range;
}

void ScrollAxis::SetNormalizedPosition(float value) {
    const Bounds content = ContentBounds(m_Position);
    const float range = content.size - m_Geometry.viewSize;
    // The value is not limited to 0 to 1. With a range of 200 and the view at 0, a value of 1 puts
    // the low edge at -200.
    const float wantedMin = m_Geometry.viewMin - value * range;
    m_Position += wantedMin - content.min;
}

} // namespace engine
