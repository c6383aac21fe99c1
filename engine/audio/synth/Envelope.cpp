#include "engine/audio/synth/Envelope.h"

#include <algorithm>
#include <cmath>

namespace engine {

Envelope::Envelope(float attack, float decay, float sustain, float release)
    : m_Attack(std::max(attack, 1e-4f)), m_Decay(std::max(decay, 1e-4f)),
      m_Sustain(std::clamp(sustain, 0.0f, 1.0f)), m_Release(std::max(release, 1e-4f)) {}

float Envelope::HeldLevel(float time) const {
    if (time < m_Attack) {
        return time / m_Attack;
    }
    const float d = (time - m_Attack) / m_Decay;
    // Exponential-looking decay that reaches the sustain level.
    return m_Sustain + (1.0f - m_Sustain) * std::exp(-4.0f * d);
}

float Envelope::At(float time, float held) const {
    if (time < 0.0f) {
        return 0.0f;
    }
    if (time < held) {
        return HeldLevel(time);
    }
    const float r = (time - held) / m_Release;
    if (r >= 1.0f) {
        return 0.0f;
    }
    // A fade from the level at release that ends at exactly zero.
    return HeldLevel(held) * (1.0f - r) * (1.0f - r);
}

} // namespace engine
