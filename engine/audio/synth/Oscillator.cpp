/*
 * Produces one sample per call from a phase counted in cycles. The waveform is evaluated at the
 * current phase, PolyBlep rounds off the jumps of saw and pulse, and only then does the phase
 * advance by frequency / sample rate, so the starting phase is heard first.
 */
#include "engine/audio/synth/Oscillator.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Smooths the jump of a naive waveform at phase 0 over one sample either side.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

Oscillator::Oscillator(Shape shape, int sampleRate, float pulseWidth, double phase)
    : m_Shape(shape), m_SampleRate(sampleRate), m_PulseWidth(pulseWidth), m_Phase(phase) {}

float Oscillator::Next(double frequency) {
    const double dt = std::fabs(frequency) / m_SampleRate;
    const double t = m_Phase;
    double value = 0.0;
    switch (m_Shape) {
    case Shape::Sine:
        value = std::sin(2.0 * std::numbers::pi * t);
        break;
    case Shape::Triangle:
        value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        break;
    case Shape::Saw:
        value = 2.0 * t - 1.0 - PolyBlep(t, dt);
        break;
    case Shape::Pulse: {
        const double width = m_PulseWidth;
        value = t < width ? 1.0 : -1.0;
        value += PolyBlep(t, dt);
        // Shifts the phase so that the falling edge sits at 0: with width 0.25, t = 0.26 becomes
        // 0.01, just past the edge.
        value -= PolyBlep(std::fmod(t + 1.0 - width, 1.0), dt);
        value -= 2.0 * width - 1.0; // a narrow pulse would otherwise carry a DC offset
        break;
    }
    }
    m_Phase += dt;
    m_Phase -= std::floor(m_Phase);
    return static_cast<float>(value);
}

} // namespace engine
