// Helpers for building request addresses.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Url {
  public:
    // Percent-encodes `value` for use as a query value: every byte other than the
    // unreserved characters (letters, digits, "-", ".", "_", "~") becomes %XX, so blanks,
    // "&", "=", "+", "#" and non-ASCII UTF-8 arrive at the server exactly as given.
    static std::string EscapeQueryValue(std::string_view value);
};

} // namespace engine
