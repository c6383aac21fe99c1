// The rules a new account's login, e-mail and password must follow. Each check answers
// with the message to show to the player, or nothing when the value is fine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

class AccountRules {
  public:
    static constexpr std::size_t MinLoginLength = 3;
    static constexpr std::size_t MaxLoginLength = 32;
    static constexpr std::size_t MaxEmailLength = 254;
    static constexpr std::size_t MinPasswordLength = 6;

    // `login` as registered and looked up: its NFC form (as it is when not valid UTF-8).
    static std::string NormalLogin(std::string_view login);
    // Checks a login in its normal form.
    static std::optional<std::string> CheckLogin(std::string_view login);
    static std::optional<std::string> CheckEmail(std::string_view email);
    static std::optional<std::string> CheckPassword(std::string_view password);

    // The client's e-mail rule: not empty, no white space at either end, no '"' or '<',
    // exactly one '@' that is neither first nor last.
    static bool IsValidEmail(std::string_view email);

    // The forms under which logins and e-mails are unique. A login's key is that of its
    // normal form; accounts made before logins were normalised keep the key of the login as
    // they typed it, OldLoginKey, which differs only for a login not in its normal form.
    static std::string LoginKey(std::string_view login);
    static std::string OldLoginKey(std::string_view login);
    static std::string EmailKey(std::string_view email);
};

} // namespace server
