/*
 * Converts between UTF-8 bytes and code points, and classifies and lower-cases the code points.
 * Fold() chains Decode(), a mapping of each code point and Encode(); it uses a locale object of
 * its own, so the process-wide locale is never changed.
 */
#include "server/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "base/Utf8Sequence.h"

namespace server {

namespace {

// The C.UTF-8 locale gives towlower the Unicode simple case mapping.
locale_t Utf8Locale() {
    // Created once, on the first call, and kept for the life of the process. newlocale() gives 0
    // when the system lacks this locale, which Fold() checks for.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

std::optional<std::vector<char32_t>> Utf8::Decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto sequence = base::Utf8Sequence::At(text, i);
        // Besides reporting ill-formed input, this return keeps a zero length from looping forever
        // at the same index.
        if (sequence.length == 0) {
            return std::nullopt;
        }
        out.push_back(sequence.code);
        i += sequence.length;
    }
    return out;
}

// Picks the shortest form for each value: 0xE9 falls in the two-byte range and becomes 0xC3 0xA9.
// Surrogates and values above 0x10FFFF are not checked for, so callers must pass valid code
// points.
std::string Utf8::Encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool Utf8::IsWhiteSpace(char32_t c) {
    // The White_Space property of Unicode.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool Utf8::IsControl(char32_t c) {
    // Overlaps IsWhiteSpace(): 0x09 to 0x0D and 0x85 satisfy both.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string Utf8::Fold(std::string_view text) {
    auto decoded = Decode(text);
    if (!decoded) {
        return std::string(text);
    }
    const locale_t locale = Utf8Locale();
    for (char32_t& c : *decoded) {
        if (locale != static_cast<locale_t>(0)) {
            c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
        } else if (c < 0x80) {
            // Without the UTF-8 locale only ASCII is lowered, so accented capitals stay distinct
            // from their small letters.
            c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
        }
    }
    return Encode(*decoded);
}

} // namespace server
