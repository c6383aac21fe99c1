// A sound: decoded from a WAV or OGG file, or made from generated samples. Its length is
// known even when no audio device could be opened, so playback can still be timed.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
  public:
    // A file under the assets folder ("audio/Pies/shot.wav"); loading the same path again gives
    // the same clip. nullptr with a logged error when it is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(std::string_view relativePath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
    // Samples in -1..1, interleaved when there are two channels.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::span<const float> samples,
                                              int sampleRate, int channels = 1);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return m_Name; }
    // Seconds.
    double Length() const { return m_Length; }
    // The decoded sound in the mixer's format; nullptr while audio is unavailable.
    Mix_Chunk* Chunk() const { return m_Chunk; }

  private:
    AudioClip(std::string name, Mix_Chunk* chunk, double length);

    std::string m_Name;
    Mix_Chunk* m_Chunk;
    double m_Length;
};

} // namespace engine
