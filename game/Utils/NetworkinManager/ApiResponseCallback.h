// The callback of every server call: the verdict, a message and the decoded answer record
// (none when the server was not reached or the call hands no record on). The caller owns
// whatever it captures; a call invokes it once at most, on the main thread.
#pragma once

#include "game/Utils/NetworkinManager/ResponseType.h"

#include <functional>
#include <optional>
#include <string>

namespace Utils::NetworkinManager {

template <class T>
using ApiResponseCallback = std::function<void(ResponseType type, const std::string& message,
                                               const std::optional<T>& responseBody)>;

} // namespace Utils::NetworkinManager
