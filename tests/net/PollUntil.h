// Pumps an HTTP client the way the frame loop does until a condition holds (or a generous
// deadline passes, so a broken build fails instead of hanging).
#pragma once

#include "engine/net/HttpClient.h"

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

inline bool PollUntil(engine::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace nettest
