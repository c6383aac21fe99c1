/*
 * Draws random codes and brings typed ones to the same upper-case form; neither step checks that a
 * code is unique or well formed.
 */
#include "server/ReferralCode.h"

#include <cstdint>

#include <sodium.h>

namespace server {

std::string ReferralCode::Generate() {
    std::string code(Length, ' ');
    for (char& c : code) {
        // Uniform over indexes 0 to 30, without the bias a plain modulo would add.
        c = Alphabet[randombytes_uniform(static_cast<std::uint32_t>(Alphabet.size()))];
    }
    return code;
}

std::string ReferralCode::Normalize(std::string_view typed) {
    const auto first = typed.find_first_not_of(" \t\r\n");
    const auto last = typed.find_last_not_of(" \t\r\n");
    // Blank input gives an empty code.
    std::string code =
        first == std::string_view::npos ? "" : std::string(typed.substr(first, last - first + 1));
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return code;
}

} // namespace server
