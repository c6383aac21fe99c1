// Referral codes: 8 characters from an alphabet without look-alikes (no 0/O, 1/I/L), drawn
// from libsodium's random generator. Typed codes are compared after Normalize().
#pragma once

#include <string>
#include <string_view>

namespace server {

class ReferralCode {
  public:
    static constexpr std::size_t Length = 8;
    static constexpr std::string_view Alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

    static std::string Generate();
    // The typed code without surrounding blanks and in upper case.
    static std::string Normalize(std::string_view typed);
};

} // namespace server
