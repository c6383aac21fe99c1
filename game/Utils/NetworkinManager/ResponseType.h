// The verdict of a server call, as its callback receives it.
#pragma once

namespace Utils::NetworkinManager {

enum class ResponseType {
    Error = 0,   // no connection, an HTTP error, an unreadable answer or a refusal
    Success = 1, // the server answered with status "ok"
};

} // namespace Utils::NetworkinManager
