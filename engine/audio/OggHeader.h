// Reads how long an Ogg Vorbis file lasts from its first and last pages alone, so a clip's
// length is known without decoding its samples.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

class OggHeader {
  public:
    // Seconds, or nullopt for anything but a single, complete Ogg Vorbis stream: such files
    // are left to the decoder.
    static std::optional<double> Length(const std::filesystem::path& path);
};

} // namespace engine
