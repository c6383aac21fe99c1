// A sound: decoded from a WAV or OGG file, or made from generated samples. Its length is
// known even when no audio device could be opened, so playback can still be timed. A plain
// WAV file is decoded when it is first played, so loading many sounds stays cheap.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class BrowserDecode;

class AudioClip {
  public:
    // A file under the assets folder ("audio/Pies/shot.wav"); loading the same path again in the
    // same run gives the same clip (a run decodes for its own device, so the next run loads
    // afresh). nullptr with a logged error when it is missing or cannot be decoded.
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
    // The decoded sound in the mixer's format (a file is decoded on the first call while a
    // device is open); nullptr while audio is unavailable or when the file cannot be decoded.
    // In a browser an Ogg file is decoded by the browser, away from the frame: nullptr until
    // it is ready, while IsDecoding().
    Mix_Chunk* Chunk() const;
    bool IsDecoding() const;

  private:
    AudioClip(std::string name, Mix_Chunk* chunk, double length, std::filesystem::path source);
#ifdef __EMSCRIPTEN__
    // True while the browser decodes the file or once it made the chunk; false when the file
    // is to be decoded here.
    bool DecodeInTheBrowser() const;
#endif

    std::string m_Name;
    // The file to decode when the sound is first wanted; empty for generated samples.
    std::filesystem::path m_Source;
    mutable Mix_Chunk* m_Chunk;
    mutable bool m_DecodeFailed = false;
#ifdef __EMSCRIPTEN__
    mutable std::unique_ptr<BrowserDecode> m_Decode; // under way
    mutable bool m_DecodeHere = false;               // the browser could not
#endif
    double m_Length;
};

} // namespace engine
