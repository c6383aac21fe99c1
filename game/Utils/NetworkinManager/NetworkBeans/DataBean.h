// The payload of an answer: the account after the call and the results of a reported game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Utils/NetworkinManager/NetworkBeans/ScoresBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"

namespace Utils::NetworkinManager::NetworkBeans {

struct DataBean {
    static constexpr const char* TypeName = "DataBean";

    std::optional<UserInfoBean> user;
    std::optional<ScoresBean> points;
    // Seconds until the account regains its next life; absent when none is coming (lives at
    // the cap, or a wallet's lives).
    std::optional<std::int32_t> nextLifeSeconds;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("user", self.user);
        visit("points", self.points);
        visit("nextLifeSeconds", self.nextLifeSeconds);
    }

    bool operator==(const DataBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
