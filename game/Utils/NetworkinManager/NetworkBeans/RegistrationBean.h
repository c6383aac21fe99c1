// A new account as the registration form sends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct RegistrationBean {
    static constexpr const char* TypeName = "RegistrationBean";

    std::optional<std::string> email;
    std::optional<std::string> login;
    std::optional<std::string> password;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("email", self.email);
        visit("login", self.login);
        visit("password", self.password);
    }

    bool operator==(const RegistrationBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
