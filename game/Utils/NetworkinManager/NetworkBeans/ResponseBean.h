// The answer of the sign-in and game calls: the common head, then the account and results.
#pragma once

#include <optional>

#include "game/Utils/NetworkinManager/NetworkBeans/DataBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseHead.h"

namespace Utils::NetworkinManager::NetworkBeans {

struct ResponseBean : ResponseHead {
    static constexpr const char* TypeName = "ResponseBean";

    std::optional<DataBean> data;

    // The head's fields come first, as on the wire.
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        ResponseHead::VisitFields(self, visit);
        visit("data", self.data);
    }

    bool operator==(const ResponseBean&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
