// The results of a reported game: this game, the user's best and the overall top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct ScoresBean {
    static constexpr const char* TypeName = "ScoresBean";

    std::int32_t currentResult = 0;
    std::int32_t bestResult = 0;
    std::int32_t topResult = 0;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("currentResult", self.currentResult);
        visit("bestResult", self.bestResult);
        visit("topResult", self.topResult);
    }

    bool operator==(const ScoresBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
