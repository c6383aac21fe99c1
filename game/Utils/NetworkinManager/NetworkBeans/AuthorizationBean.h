// Credentials of an account; also sent to the account and game calls (with the client key
// or a referral code filled in) and kept on the device as the signed-in user's credentials.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct AuthorizationBean {
    static constexpr const char* TypeName = "AuthorizationBean";

    std::optional<std::string> login;
    std::optional<std::string> password;
    std::optional<std::string> key;          // client key, only for the game calls
    std::optional<std::string> referralCode; // only for the referral call

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("login", self.login);
        visit("password", self.password);
        visit("key", self.key);
        visit("referralCode", self.referralCode);
    }

    bool operator==(const AuthorizationBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
