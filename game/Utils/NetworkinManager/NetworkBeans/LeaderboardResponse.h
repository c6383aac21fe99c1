// The answer of the leaderboard call: the same head as every answer, then the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardRespData.h"

namespace Utils::NetworkinManager::NetworkBeans {

struct LeaderboardResponse {
    static constexpr const char* TypeName = "LeaderboardResponse";

    std::optional<std::string> status;
    std::optional<std::string> message;
    std::optional<LeaderboardRespData> data;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("status", self.status);
        visit("message", self.message);
        visit("data", self.data);
    }

    bool operator==(const LeaderboardResponse&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
