#include "game/Utils/Utf8Text.h"

#include <cstdint>
#include <cstdio>

namespace Utils {
namespace {

// The length of the well-formed sequence at `at` and its code point, or 0.
std::size_t Sequence(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, code = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, code = lead & 0x0f, least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3f);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\\':
        out += "\\\\";
        return;
    default:
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        out += hex;
    }
}

} // namespace

bool Utf8Text::IsValid(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Sequence(text, i, code);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string Utf8Text::Printable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Sequence(bytes, i, code);
        const bool control = code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0);
        if (length == 0 || control || code == '\\') {
            // A C1 control is escaped byte by byte, like a byte that is not UTF-8.
            for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
                AppendEscape(out, static_cast<unsigned char>(bytes[i + k]));
            }
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace Utils
