/*
 * Walks text one sequence at a time with base::Utf8Sequence, where length 0 marks bytes that are
 * not well-formed. IsValid stops at the first such place; Printable escapes it and goes on.
 */
#include "game/Utils/Utf8Text.h"

#include <cstdio>

#include "base/Utf8Sequence.h"

namespace Utils {
namespace {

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
        // Backslash, x, two hex digits and the closing null fill the five chars exactly.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        out += hex;
    }
}

} // namespace

bool Utf8Text::IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = base::Utf8Sequence::At(text, i).length;
        // Must come before the step forward, since adding 0 would loop forever.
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
    for (std::size_t i = 0; i < bytes.size();) {
        const auto [length, code] = base::Utf8Sequence::At(bytes, i);
        const bool control = code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0);
        // U+0085, bytes c2 85, becomes "\xc2\x85". After a malformed byte the walk moves on by
        // one, so ff 41 gives "\xffA".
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
