/*
 * Checks text from players and derives the keys accounts are found by. The checks decode UTF-8
 * first, so lengths count characters, not bytes, and undecodable text is refused. No state is
 * kept. CheckLogin does not normalise its argument, so the caller passes it through NormalLogin
 * first; LoginKey normalises for itself, then folds.
 */
#include "server/AccountRules.h"

#include <algorithm>

#include "server/LoginText.h"
#include "server/Utf8.h"

namespace server {

std::string AccountRules::NormalLogin(std::string_view login) {
    return LoginText::Nfc(login).value_or(std::string(login));
}

std::optional<std::string> AccountRules::CheckLogin(std::string_view login) {
    const auto chars = Utf8::Decode(login);
    if (!chars) {
        return "Login is not valid text";
    }
    if (chars->size() < MinLoginLength || chars->size() > MaxLoginLength) {
        return "Login must be 3 to 32 characters long";
    }
    if (std::any_of(chars->begin(), chars->end(), Utf8::IsControl)) {
        return "Login must not contain control characters";
    }
    // The length test above guarantees at least three characters, so front() and back() exist.
    if (Utf8::IsWhiteSpace(chars->front()) || Utf8::IsWhiteSpace(chars->back())) {
        return "Login must not start or end with a blank";
    }
    return LoginText::Problem(login);
}

std::optional<std::string> AccountRules::CheckEmail(std::string_view email) {
    const auto chars = Utf8::Decode(email);
    // The null test must come first, since the later tests read the decoded characters.
    // IsValidEmail does not look for control characters, so they are caught here.
    if (!chars || chars->size() > MaxEmailLength || !IsValidEmail(email) ||
        std::any_of(chars->begin(), chars->end(), Utf8::IsControl)) {
        return "Email is not valid";
    }
    return std::nullopt;
}

std::optional<std::string> AccountRules::CheckPassword(std::string_view password) {
    const auto chars = Utf8::Decode(password);
    if (!chars || chars->size() < MinPasswordLength) {
        return "Password must be at least 6 characters long";
    }
    return std::nullopt;
}

bool AccountRules::IsValidEmail(std::string_view email) {
    const auto chars = Utf8::Decode(email);
    if (!chars || chars->empty()) {
        return false;
    }
    if (Utf8::IsWhiteSpace(chars->front()) || Utf8::IsWhiteSpace(chars->back())) {
        return false;
    }
    if (email.find_first_of("\"<") != std::string_view::npos) {
        return false;
    }
    const auto at = email.find('@');
    // In "a@" the sign is at 1, which is size - 1, so it is refused; "a@b" passes.
    return at != std::string_view::npos && email.find('@', at + 1) == std::string_view::npos &&
           at != 0 && at != email.size() - 1;
}

std::string AccountRules::LoginKey(std::string_view login) {
    return Utf8::Fold(NormalLogin(login));
}

std::string AccountRules::OldLoginKey(std::string_view login) {
    return Utf8::Fold(login);
}

std::string AccountRules::EmailKey(std::string_view email) {
    return Utf8::Fold(email);
}

} // namespace server
