// Reads a float from text as std::from_chars does (no leading blanks or '+', "inf" and "nan"
// taken, the C locale whatever the process's locale): the browser build's standard library
// has std::from_chars for integers only, so it reads through strtof there.
#pragma once

#include <charconv>

namespace engine {

class FloatChars {
  public:
    static std::from_chars_result Parse(const char* first, const char* last, float& value);
};

} // namespace engine
