// A leaderboard: the platform it is for and the entries in ranking order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardData.h"

namespace Utils::NetworkinManager::NetworkBeans {

struct LeaderboardRespData {
    static constexpr const char* TypeName = "LeaderboardRespData";

    std::optional<std::string> platform;
    std::optional<std::vector<LeaderboardData>> leaderboard;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("platform", self.platform);
        visit("leaderboard", self.leaderboard);
    }

    bool operator==(const LeaderboardRespData&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
