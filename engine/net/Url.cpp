/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
 */
#include "engine/net/Url.h"

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string Url::EscapeQueryValue(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            escaped += ch;
        } else {
            escaped += '%';
            // "&" is 0x26, which splits into 2 and 6 and gives "%26"; the unsigned byte keeps both
            // indexes within 0 to 15.
            escaped += Hex[c >> 4];
            escaped += Hex[c & 0x0F];
        }
    }
    return escaped;
}

} // namespace engine
