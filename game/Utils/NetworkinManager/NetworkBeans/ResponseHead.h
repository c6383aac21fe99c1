// The head of every server answer: "ok" or a refusal, and the server's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils::NetworkinManager::NetworkBeans {

struct ResponseHead {
    static constexpr const char* TypeName = "ResponseHead";

    std::optional<std::string> status; // "ok" when the server did what was asked
    std::optional<std::string> message;

    // Walks the fields in declaration order: visit(jsonKey, field).
    template <class Self, class Visitor> static void VisitFields(Self& self, Visitor&& visit) {
        visit("status", self.status);
        visit("message", self.message);
    }

    bool operator==(const ResponseHead&) const = default;
};

} // namespace Utils::NetworkinManager::NetworkBeans
