/*
 * Does the arithmetic on both sides of the mixer's sum: voices are lowered before it, and the sum
 * is raised and limited after it. The gain carries over between Process calls, so one limiter has
 * to see the blocks of one stream in order.
 */
#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

std::int16_t Round(float value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

} // namespace

// At 48000 Hz the release covers 4800 frames: each closes about 1/4800 of the gap to full gain,
// leaving some 37% of it after 0.1 s.
AudioLimiter::AudioLimiter(int sampleRate, int channels)
    : m_Channels(std::max(1, channels)),
      m_Release(1.0f - std::exp(-1.0f / (ReleaseSeconds * static_cast<float>(sampleRate)))) {}

void AudioLimiter::ScaleVoice(std::int16_t* samples, std::size_t count, float level) {
    const float gain = std::max(0.0f, level) * Headroom;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = Round(static_cast<float>(samples[i]) * gain);
    }
}

void AudioLimiter::Process(std::int16_t* samples, std::size_t count) {
    const auto channels = static_cast<std::size_t>(m_Channels);
    constexpr float Makeup = 1.0f / Headroom;
    for (std::size_t frame = 0; frame + channels <= count; frame += channels) {
        // One peak is taken across the channels of a frame, so they share a gain and the stereo
        // balance holds.
        int peak = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            const int sample = samples[frame + c];
            if (sample >= 32767 || sample <= -32768) {
                ++m_Saturated;
            }
            peak = std::max(peak, std::abs(sample));
        }
        m_Gain += (1.0f - m_Gain) * m_Release;
        const float loud = static_cast<float>(peak) * Makeup;
        // A summed peak of 12000 becomes 48000 at full level, so the gain drops to 32000 / 48000,
        // about 0.67, and the output peaks at 32000. Silence never gets to the division.
        if (loud * m_Gain > Ceiling) {
            m_Gain = Ceiling / loud;
        }
        for (std::size_t c = 0; c < channels; ++c) {
            samples[frame + c] = Round(static_cast<float>(samples[frame + c]) * Makeup * m_Gain);
        }
    }
}

} // namespace engine
