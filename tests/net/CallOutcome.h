// What a server call's callback received, and how often it was called. The type stays
// empty until the first call, so a callback that never came matches neither answer.
#pragma once

#include "game/Utils/NetworkinManager/ApiResponseCallback.h"

#include <optional>
#include <string>

namespace nettest {

template <class T> struct Outcome {
    int calls = 0;
    std::optional<Utils::NetworkinManager::ResponseType> type;
    std::string message;
    std::optional<T> record;
};

template <class T> Utils::NetworkinManager::ApiResponseCallback<T> Record(Outcome<T>& outcome) {
    return [&outcome](Utils::NetworkinManager::ResponseType type, const std::string& message,
                      const std::optional<T>& record) {
        ++outcome.calls;
        outcome.type = type;
        outcome.message = message;
        outcome.record = record;
    };
}

} // namespace nettest
