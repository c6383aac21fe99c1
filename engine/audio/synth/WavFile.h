// Writes an AudioBuffer as a 16-bit PCM WAV file, the format SDL_mixer loads directly.
#pragma once

#include "base/Result.h"
#include "engine/audio/synth/AudioBuffer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class WavFile {
  public:
    // The complete file: RIFF header and samples (clamped to -1..1, rounded to 16 bits).
    static std::vector<std::uint8_t> Encode(const AudioBuffer& buffer);
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    // Fails when the file cannot be written.
    static base::Result<void> Write(const std::filesystem::path& path, const AudioBuffer& buffer);
};

} // namespace engine
