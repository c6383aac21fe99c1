// Logins as people read them, through ICU: the normalised form (NFC) that makes one spelling
// of "é" equal the other, the code points a reader cannot see or that turn the text around,
// and the confusable skeleton (Unicode TR39) under which look-alike logins are equal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

class LoginText {
  public:
    // The NFC form of well-formed UTF-8 text; none when the text is not well-formed.
    static std::optional<std::string> Nfc(std::string_view text);
    // Why `login` (NFC) does not read as what it is: a default-ignorable code point (zero-width
    // space, soft hyphen, byte-order mark, fillers), a bidirectional control, or no visible
    // letter or digit at all. Nothing when it is fine.
    static std::optional<std::string> Problem(std::string_view login);
    // The TR39 skeleton of the case-folded login, folded again: logins that look alike, in any
    // case, have the same one ("раураl" in Cyrillic and "paypal", "b0b" and "BOB").
    static std::string Skeleton(std::string_view login);
};

} // namespace server
