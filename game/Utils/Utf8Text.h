// UTF-8 checks for text the game keeps or logs: whether bytes are well-formed UTF-8, and a
// printable form of bytes from outside (a server's answer) fit for one log line.
#pragma once

#include <string>
#include <string_view>

namespace Utils {

class Utf8Text {
  public:
    // Well-formed UTF-8: no stray or overlong sequences, no surrogates, nothing past U+10FFFF.
    static bool IsValid(std::string_view text);
    // `bytes` with every control character (C0, DEL, C1), every byte that is not part of
    // well-formed UTF-8 and every backslash written as an escape ("\n", "\x1b", "\\"), so
    // the text stays on one line and cannot drive a terminal.
    static std::string Printable(std::string_view bytes);
};

} // namespace Utils
