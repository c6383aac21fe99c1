#include "engine/audio/OggHeader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace engine {
namespace {

// A page: "OggS", version, flags, granule position (8), serial (4), sequence (4), checksum (4),
// the number of segments, then one length byte per segment.
constexpr std::size_t PageHeader = 27;
constexpr std::uint8_t EndOfStream = 0x04;
// The last page lies within this many bytes of the end (a page holds at most 65307 bytes).
constexpr std::size_t LastPageReach = 65536;

std::uint64_t Little(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The size of the page starting at `at`, or 0 when no whole page starts there.
std::size_t PageSize(std::string_view bytes, std::size_t at) {
    if (bytes.size() - at < PageHeader || bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0) {
        return 0;
    }
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    if (bytes.size() - at < PageHeader + segments) {
        return 0;
    }
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        body += static_cast<unsigned char>(bytes[at + PageHeader + i]);
    }
    const std::size_t size = PageHeader + segments + body;
    return size <= bytes.size() - at ? size : 0;
}

// The sample rate from the identification packet opening the first page, or 0.
std::uint32_t VorbisRate(std::string_view first) {
    const std::size_t size = PageSize(first, 0);
    const std::size_t packet = size == 0 ? 0 : PageHeader + static_cast<unsigned char>(first[26]);
    if (size < packet + 16 || first.compare(packet, 7, "\x01vorbis") != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(Little(first, packet + 12, 4));
}

std::string ReadAt(std::ifstream& in, std::uintmax_t at, std::size_t count) {
    std::string bytes(count, '\0');
    in.seekg(static_cast<std::streamoff>(at));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    in.clear();
    return bytes;
}

} // namespace

std::optional<double> OggHeader::Length(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (!in || error) {
        return std::nullopt;
    }
    const std::string first = ReadAt(in, 0, std::min<std::uintmax_t>(fileSize, LastPageReach));
    const std::uint32_t rate = VorbisRate(first);
    if (rate == 0) {
        return std::nullopt;
    }
    const std::uintmax_t tailStart = fileSize - std::min<std::uintmax_t>(fileSize, LastPageReach);
    const std::string tail = ReadAt(in, tailStart, static_cast<std::size_t>(fileSize - tailStart));
    // The last page is the one ending exactly at the end of the file, marked as the end of
    // the first page's stream.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        if (PageSize(tail, at) != tail.size() - at) {
            continue;
        }
        const auto flags = static_cast<std::uint8_t>(tail[at + 5]);
        const auto granule = static_cast<std::int64_t>(Little(tail, at + 6, 8));
        if ((flags & EndOfStream) == 0 || granule < 0 ||
            tail.compare(at + 14, 4, first, 14, 4) != 0) {
            return std::nullopt;
        }
        return static_cast<double>(granule) / rate;
    }
    return std::nullopt;
}

} // namespace engine
