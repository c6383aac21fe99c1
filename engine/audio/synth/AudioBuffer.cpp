/*
 * Stores and mixes interleaved samples: channel c of frame f sits at f * channels + c. At and Set
 * index directly, so their callers must stay in range, while the mixing methods wrap the frame
 * number but not the channel.
 */
#include "engine/audio/synth/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

AudioBuffer::AudioBuffer(int channels, int sampleRate, std::size_t frames)
    : m_Channels(channels), m_SampleRate(sampleRate) {
    // Rejecting zero channels or a zero rate here lets Frames() and Seconds() divide without
    // checks.
    if (channels < 1 || channels > 2 || sampleRate <= 0) {
        throw std::invalid_argument("AudioBuffer: 1 or 2 channels and a positive sample rate");
    }
    m_Samples.assign(frames * static_cast<std::size_t>(channels), 0.0f);
}

float AudioBuffer::At(std::size_t frame, int channel) const {
    return m_Samples[frame * static_cast<std::size_t>(m_Channels) +
                     static_cast<std::size_t>(channel)];
}

void AudioBuffer::Set(std::size_t frame, int channel, float value) {
    m_Samples[frame * static_cast<std::size_t>(m_Channels) + static_cast<std::size_t>(channel)] =
        value;
}

void AudioBuffer::MixWrapped(std::size_t frame, int channel, float value) {
    const std::size_t frames = Frames();
    // An empty buffer has nowhere to wrap to, and the modulo below would divide by zero.
    if (frames == 0) {
        return;
    }
    // In a 100-frame buffer, frame 105 lands on frame 5.
    m_Samples[(frame % frames) * static_cast<std::size_t>(m_Channels) +
              static_cast<std::size_t>(channel)] += value;
}

void AudioBuffer::MixMonoWrapped(std::size_t start, const std::vector<float>& mono, float gain,
                                 float pan) {
    // With one channel there is nothing to spread, so pan is ignored.
    if (m_Channels == 1) {
        for (std::size_t i = 0; i < mono.size(); ++i) {
            MixWrapped(start + i, 0, mono[i] * gain);
        }
        return;
    }
    // Maps pan from -1..1 to an angle from 0 to a quarter turn. The centre gives 45 degrees and
    // about 0.707 on each side; the squares of the two gains add up to gain squared at any pan.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    const float left = gain * std::cos(angle);
    const float right = gain * std::sin(angle);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        MixWrapped(start + i, 0, mono[i] * left);
        MixWrapped(start + i, 1, mono[i] * right);
    }
}

float AudioBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : m_Samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

float AudioBuffer::Rms() const {
    if (m_Samples.empty()) {
        return 0.0f;
    }
    // Summed in double, because a float total would lose small squares over a long buffer. The
    // mean is taken over the samples of all channels together.
    double sum = 0.0;
    for (float s : m_Samples) {
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(m_Samples.size())));
}

void AudioBuffer::Scale(float gain) {
    for (float& s : m_Samples) {
        s *= gain;
    }
}

} // namespace engine
