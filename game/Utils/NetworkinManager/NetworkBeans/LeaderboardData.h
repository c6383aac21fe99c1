// One leaderboard entry: a player's login and points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct LeaderboardData {
    static constexpr const char* TypeName = "LeaderboardData";

    std::optional<std::string> sLogin;
    std::int32_t iPoints = 0;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("sLogin", self.sLogin);
        visit("iPoints", self.iPoints);
    }

    bool operator==(const LeaderboardData&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
