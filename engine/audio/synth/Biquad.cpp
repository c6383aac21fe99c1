/*
 * Filters a signal one sample at a time: SetFrequency computes the coefficients, and Process
 * applies them to the input and the last two inputs and outputs.
 */
#include "engine/audio/synth/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Biquad::Biquad(Kind kind, int sampleRate, float frequency, float q)
    : m_Kind(kind), m_SampleRate(static_cast<float>(sampleRate)) {
    SetFrequency(frequency, q);
}

void Biquad::SetFrequency(float frequency, float q) {
    // At 48000 Hz the ceiling is 21600, below the Nyquist frequency of 24000.
    const float f = std::clamp(frequency, 10.0f, m_SampleRate * 0.45f);
    const float w = 2.0f * std::numbers::pi_v<float> * f / m_SampleRate;
    const float cosw = std::cos(w);
    // The floor on q prevents a division by zero.
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    float b0 = 0, b1 = 0, b2 = 0;
    switch (m_Kind) {
    case Kind::LowPass:
        b0 = (1.0f - cosw) / 2.0f;
        b1 = 1.0f - cosw;
        b2 = b0;
        break;
    case Kind::HighPass:
        b0 = (1.0f + cosw) / 2.0f;
        b1 = -(1.0f + cosw);
        b2 = b0;
        break;
    case Kind::BandPass:
        b0 = alpha;
        b1 = 0.0f;
        b2 = -alpha;
        break;
    }
    // Dividing by a0 here spares Process the division. The stored samples stay untouched, so a
    // sweep carries on without restarting the filter.
    const float a0 = 1.0f + alpha;
    m_B0 = b0 / a0;
    m_B1 = b1 / a0;
    m_B2 = b2 / a0;
    m_A1 = -2.0f * cosw / a0;
    m_A2 = (1.0f - alpha) / a0;
}

float Biquad::Process(float x) {
    const float y = m_B0 * x + m_B1 * m_X1 + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
    // The older value moves first, or it would be overwritten.
    m_X2 = m_X1;
    m_X1 = x;
    m_Y2 = m_Y1;
    m_Y1 = y;
    return y;
}

} // namespace engine
