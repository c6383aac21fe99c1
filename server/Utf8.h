// UTF-8 text helpers for the account rules: decoding to code points, Unicode white space
// and control characters, and the case folding that makes logins unique without regard to case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Utf8 {
  public:
    // The code points of `text`, or none when it is not well-formed UTF-8.
    static std::optional<std::vector<char32_t>> Decode(std::string_view text);
    static std::string Encode(const std::vector<char32_t>& codePoints);

    static bool IsWhiteSpace(char32_t c);
    static bool IsControl(char32_t c);

    // Simple Unicode lower-case mapping of every code point (ill-formed input is returned as is).
    static std::string Fold(std::string_view text);
};

} // namespace server
