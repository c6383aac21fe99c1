/*
 * Builds a whole WAV image in memory and then puts it on disk. Encode writes a 44-byte header
 * followed by the interleaved samples, using the small Put helpers for byte order. Write creates
 * the parent folders, saves the encoded bytes under a temporary name and renames that over the
 * target.
 */
#include "engine/audio/synth/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Low half first, so the bytes come out little-endian as RIFF needs: 0x01020304 is stored as 04 03
// 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

} // namespace

std::vector<std::uint8_t> WavFile::Encode(const AudioBuffer& buffer) {
    const auto channels = static_cast<std::uint32_t>(buffer.Channels());
    const auto rate = static_cast<std::uint32_t>(buffer.SampleRate());
    const auto dataBytes = static_cast<std::uint32_t>(buffer.Samples().size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : buffer.Samples()) {
        // Scaling by 32767 keeps full scale within 16 bits: 1.0 gives 32767 and -1.0 gives -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out,
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

base::Result<void> WavFile::Write(const std::filesystem::path& path, const AudioBuffer& buffer) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            return base::Failed("cannot create " + path.parent_path().string() + ": " +
                                ec.message());
        }
    }
    const std::vector<std::uint8_t> bytes = Encode(buffer);
    std::filesystem::path temp = path;
    // Appended to the full name, so a.wav becomes a.wav.part in the same folder and the rename
    // need not cross file systems.
    temp += ".part";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            return base::Failed("cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return base::Failed("cannot replace " + path.string());
    }
    return {};
}

} // namespace engine
