// One UTF-8 sequence read from bytes that came from outside, by the one rule every part holds
// them to: no stray or cut-short bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

struct Utf8Sequence {
    std::size_t length = 0; // 1 to 4 bytes; 0 when the bytes there are not well-formed UTF-8
    char32_t code = 0;      // the code point, when there is one

    // The sequence that starts at `at`, which is inside `text`.
    static Utf8Sequence At(std::string_view text, std::size_t at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            return {1, lead};
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return {};
        }
        if (text.size() - at < length) {
            return {};
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80) {
                return {};
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return {};
        }
        return {length, code};
    }
};

} // namespace base
