#include "engine/core/FloatChars.h"

#ifdef __EMSCRIPTEN__
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// The browser build never sets a locale, so strtof reads the C locale's numbers. What
// from_chars refuses (blanks, '+', hex) is refused or cut before strtof sees it.
std::from_chars_result FloatChars::Parse(const char* first, const char* last, float& value) {
    const std::from_chars_result refused{first, std::errc::invalid_argument};
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+') {
        return refused;
    }
    std::string text(first, last);
    // "0x1p3" is the number 0 followed by "x1p3" for from_chars' general format.
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X')) {
        text.resize(digits + 1);
    }
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) {
        return refused;
    }
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) {
        return {stop, std::errc::result_out_of_range};
    }
    value = parsed;
    return {stop, std::errc{}};
}
#else
std::from_chars_result FloatChars::Parse(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#endif

} // namespace engine
