// Counters of the running server in Prometheus text format: requests by call and outcome,
// a latency histogram, and database errors. Safe to update from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server {

class Metrics {
  public:
    // `outcome` is "ok", "error" (a refusal) or the HTTP status of a failed request.
    void CountRequest(const std::string& call, const std::string& outcome, double seconds);
    void CountDatabaseError() { ++m_DatabaseErrors; }
    void ConnectionOpened() { ++m_OpenConnections; }
    void ConnectionClosed() { --m_OpenConnections; }
    void ConnectionRefused() { ++m_RefusedConnections; }
    int OpenConnections() const { return m_OpenConnections; }

    std::string Render() const;

  private:
    static constexpr std::array<double, 12> Buckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                       0.1,   0.25,   0.5,   1.0,  2.5,   5.0};

    mutable std::mutex m_Mutex;
    std::map<std::pair<std::string, std::string>, std::uint64_t> m_Requests;
    std::array<std::uint64_t, Buckets.size()> m_BucketCounts{};
    std::uint64_t m_LatencyCount = 0;
    double m_LatencySum = 0;
    std::atomic<std::uint64_t> m_DatabaseErrors{0};
    std::atomic<int> m_OpenConnections{0};
    std::atomic<std::uint64_t> m_RefusedConnections{0};
};

} // namespace server
