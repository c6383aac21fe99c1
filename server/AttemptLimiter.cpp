#include "server/AttemptLimiter.h"

namespace server {

AttemptLimiter::AttemptLimiter(int maxFailures, std::int64_t windowMs)
    : m_MaxFailures(maxFailures), m_WindowMs(windowMs) {}

bool AttemptLimiter::Blocked(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(m_Mutex);
    const auto found = m_Failures.find(key);
    if (found == m_Failures.end()) {
        return false;
    }
    Trim(found->second, nowMs);
    return static_cast<int>(found->second.size()) >= m_MaxFailures;
}

void AttemptLimiter::RecordFailure(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(m_Mutex);
    Sweep(nowMs);
    auto& failures = m_Failures[key];
    Trim(failures, nowMs);
    failures.push_back(nowMs);
    if (static_cast<int>(failures.size()) > m_MaxFailures) {
        failures.pop_front();
    }
}

void AttemptLimiter::Forget(const std::string& key) {
    std::lock_guard lock(m_Mutex);
    m_Failures.erase(key);
}

void AttemptLimiter::Trim(std::deque<std::int64_t>& failures, std::int64_t nowMs) const {
    while (!failures.empty() && failures.front() <= nowMs - m_WindowMs) {
        failures.pop_front();
    }
}

// Drops keys whose failures have all left the window, at most once per window.
void AttemptLimiter::Sweep(std::int64_t nowMs) {
    if (nowMs < m_NextSweepMs) {
        return;
    }
    m_NextSweepMs = nowMs + m_WindowMs;
    for (auto it = m_Failures.begin(); it != m_Failures.end();) {
        Trim(it->second, nowMs);
        it = it->second.empty() ? m_Failures.erase(it) : std::next(it);
    }
}

} // namespace server
