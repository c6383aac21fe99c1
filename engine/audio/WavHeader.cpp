/*
 * Computes a WAV file's duration by walking its chunks without reading any samples. Length checks
 * the RIFF and WAVE marks, remembers the format chunk, skips chunks it doesn't know and divides at
 * the data chunk. A file that is cut short, has an unusual format or puts its data before its
 * format gives nullopt.
 */
#include "engine/audio/WavHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

constexpr std::uint16_t IntegerPcm = 1;
constexpr std::uint16_t FloatPcm = 3;

// Builds the value from little-endian bytes whatever the host's order: 44 AC 00 00 in hex gives
// 44100. The top byte is widened first, since shifting it as an int could reach the sign bit.
std::uint32_t U32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t U16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;

    bool Plain() const {
        const bool integer =
            tag == IntegerPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
        const bool floating = tag == FloatPcm && (bits == 32 || bits == 64);
        // The block size must agree with the other fields, such as 2 channels * 16 bits / 8 = 4.
        // This also keeps it above zero, and Length divides by it and by the rate.
        return (integer || floating) && channels >= 1 && channels <= 8 && rate > 0 &&
               blockAlign == channels * bits / 8;
    }
};

} // namespace

std::optional<double> WavHeader::Length(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    std::array<char, 12> riff{};
    if (!in || error || !in.read(riff.data(), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<Format> format;
    std::uintmax_t at = riff.size();
    std::array<char, 8> header{};
    while (in.read(header.data(), header.size())) {
        at += header.size();
        const std::uint32_t size = U32(header.data() + 4);
        // The header was just read, so at is not past the file's end and the subtraction cannot
        // wrap.
        if (size > fileSize - at) {
            return std::nullopt; // cut short: the decoder decides what is left
        }
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<char, 16> body{};
            if (size < body.size() || !in.read(body.data(), body.size())) {
                return std::nullopt;
            }
            format = Format{U16(body.data()), U16(body.data() + 2), U32(body.data() + 4),
                            U16(body.data() + 12), U16(body.data() + 14)};
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!format || !format->Plain()) {
                return std::nullopt;
            }
            // Whole frames only: 176400 bytes at 4 per frame are 44100 frames, one second at 44100
            // Hz. A partial last frame is dropped.
            const std::uint32_t frames = size / format->blockAlign;
            return static_cast<double>(frames) / format->rate;
        }
        // Chunks are padded to an even length.
        at += size + (size & 1u);
        // The seek is absolute because a format chunk has already been partly read. A 5-byte chunk
        // moves at by 6.
        in.seekg(static_cast<std::streamoff>(at));
    }
    return std::nullopt;
}

} // namespace engine
