// Counts failed sign-ins per key (a login or a client address) in a sliding window and
// says when a key has used up its attempts. Kept in this process's memory.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class AttemptLimiter {
  public:
    AttemptLimiter(int maxFailures, std::int64_t windowMs);

    bool Blocked(const std::string& key, std::int64_t nowMs);
    void RecordFailure(const std::string& key, std::int64_t nowMs);
    void Forget(const std::string& key);

  private:
    void Trim(std::deque<std::int64_t>& failures, std::int64_t nowMs) const;
    void Sweep(std::int64_t nowMs);

    int m_MaxFailures;
    std::int64_t m_WindowMs;
    std::mutex m_Mutex;
    std::unordered_map<std::string, std::deque<std::int64_t>> m_Failures;
    std::int64_t m_NextSweepMs = 0;
};

} // namespace server
