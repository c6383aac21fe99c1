/*
 * Stores the level as a linear gain and converts decibels at the edges; both setters end in
 * SetVolume, which clamps the gain before AudioSystem refreshes the group.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float SilentDb = -80.0f;

} // namespace

void AudioMixerGroup::SetVolume(float linear) {
    m_Volume = std::clamp(linear, 0.0f, 1.0f);
    AudioSystem::RefreshGroup(*this);
}

float AudioMixerGroup::VolumeDb() const {
    // A gain of 0.5 reads as about -6 dB, and gains under 0.0001 read as -80.
    return m_Volume <= 0.0f ? SilentDb : std::max(SilentDb, 20.0f * std::log10(m_Volume));
}

void AudioMixerGroup::SetVolumeDb(float decibels) {
    SetVolume(decibels <= SilentDb ? 0.0f : std::pow(10.0f, decibels / 20.0f));
}

} // namespace engine
