// One run's sound, kept by its engine: the mixer's groups, the clips loaded from files, the
// mixing channels it plays on and, while its host has the device open, the device's format and
// limiter. The device is closed when the run ends, and its groups and clips go with it.
#pragma once

#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AudioState {
  public:
    static constexpr int InitialChannels = 32;
    static constexpr int MaxChannels = 128;

    struct Channel {
        std::uint64_t serial = 0;
        const AudioMixerGroup* group = nullptr;
        float volume = 1.0f;
    };

    AudioState() = default;
    ~AudioState();
    AudioState(const AudioState&) = delete;
    AudioState& operator=(const AudioState&) = delete;

    // Stops every sound and closes the device, if it is open.
    void Close();

    // By name (AudioMixer::Group) and by file (AudioClip::LoadFile).
    std::map<std::string, std::unique_ptr<AudioMixerGroup>, std::less<>> groups;
    std::map<std::filesystem::path, std::shared_ptr<AudioClip>> clips;
    bool open = false;
    AudioSystem::Format format;
    std::vector<Channel> channels;
    std::uint64_t nextSerial = 1;
    // Read by the device's thread: each channel's level, applied with the mix's headroom
    // before the channels are summed, and the limiter on the sum (16-bit output only).
    std::array<std::atomic<float>, MaxChannels> levels{};
    std::unique_ptr<AudioLimiter> limiter;
};

// The current run's sound (there must be one).
AudioState& CurrentAudio();

} // namespace engine
