// An account as the server holds it; also the user record kept on the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct UserInfoBean {
    static constexpr const char* TypeName = "UserInfoBean";

    std::int32_t id = 0;
    std::optional<std::string> login;
    std::optional<std::string> wallet; // absent or empty: appLives counts, else lives
    std::optional<std::string> email;
    bool emailVerified = false;
    std::int32_t lives = 0;
    std::int32_t appLives = 0;
    std::int32_t sumAppLives = 0;
    std::int32_t totalPoints = 0;
    std::optional<std::string> referralCode; // the user's own code, put into the share text

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("id", self.id);
        visit("login", self.login);
        visit("wallet", self.wallet);
        visit("email", self.email);
        visit("emailVerified", self.emailVerified);
        visit("lives", self.lives);
        visit("appLives", self.appLives);
        visit("sumAppLives", self.sumAppLives);
        visit("totalPoints", self.totalPoints);
        visit("referralCode", self.referralCode);
    }

    bool operator==(const UserInfoBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
