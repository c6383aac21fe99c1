// A mixer group: a named level that audio sources route to ("Music", "Effects"). Changing the
// level changes every sound playing through the group at once.
#pragma once

#include <string>

namespace engine {

class AudioMixerGroup {
  public:
    explicit AudioMixerGroup(std::string name) : m_Name(std::move(name)) {}
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& Name() const { return m_Name; }
    // Linear gain 0..1.
    float Volume() const { return m_Volume; }
    void SetVolume(float linear);
    // Decibels, 0 = full level; -80 dB and below is silence.
    float VolumeDb() const;
    void SetVolumeDb(float decibels);

  private:
    std::string m_Name;
    float m_Volume = 1.0f;
};

} // namespace engine
