// The report of a finished game: who played, on which layout, and the score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct EndGameBean {
    static constexpr const char* TypeName = "EndGameBean";

    std::optional<std::string> login;
    std::optional<std::string> password;
    std::optional<std::string> key;
    std::optional<std::string> platform; // "mobile" or "web"
    std::int32_t points = 0;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("login", self.login);
        visit("password", self.password);
        visit("key", self.key);
        visit("platform", self.platform);
        visit("points", self.points);
    }

    bool operator==(const EndGameBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
