// Reads how long a PCM WAV file lasts from its header alone, so a clip's length is known
// without reading and converting its samples.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

class WavHeader {
  public:
    // Seconds, or nullopt for anything but a plain, complete PCM (integer or float) WAV file:
    // such files are left to the decoder.
    static std::optional<double> Length(const std::filesystem::path& path);
};

} // namespace engine
