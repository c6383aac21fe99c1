/*
 * Gathers request counts and latencies under one mutex, so Render() sees the map, the buckets, the
 * sum and the count in step with each other. The error and connection counters are atomics changed
 * without that lock, so a rendered page may catch them a moment apart from the rest.
 */
#include "server/Metrics.h"

#include <sstream>

namespace server {

void Metrics::CountRequest(const std::string& call, const std::string& outcome, double seconds) {
    std::lock_guard lock(m_Mutex);
    // A pair starts at zero on first use, so it appears in the output only once such a request was
    // served.
    ++m_Requests[{call, outcome}];
    for (std::size_t i = 0; i < Buckets.size(); ++i) {
        // Buckets are cumulative, as Prometheus expects: 0.03 s raises every bound from 0.05 up,
        // and 7 s raises none and shows only in the total.
        if (seconds <= Buckets[i]) {
            ++m_BucketCounts[i];
        }
    }
    ++m_LatencyCount;
    m_LatencySum += seconds;
}

std::string Metrics::Render() const {
    std::ostringstream out;
    std::lock_guard lock(m_Mutex);
    out << "# HELP zarvo_requests_total Requests served, by call and outcome.\n"
        << "# TYPE zarvo_requests_total counter\n";
    for (const auto& [key, count] : m_Requests) {
        out << "zarvo_requests_total{call=\"" << key.first << "\",status=\"" << key.second << "\"} "
            << count << "\n";
    }
    out << "# HELP zarvo_request_duration_seconds Time from a complete request to its answer.\n"
        << "# TYPE zarvo_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < Buckets.size(); ++i) {
        out << "zarvo_request_duration_seconds_bucket{le=\"" << Buckets[i] << "\"} "
            << m_BucketCounts[i] << "\n";
    }
    // The +Inf bucket is the total count, which the histogram format requires to be equal.
    out << "zarvo_request_duration_seconds_bucket{le=\"+Inf\"} " << m_LatencyCount << "\n"
        << "zarvo_request_duration_seconds_sum " << m_LatencySum << "\n"
        << "zarvo_request_duration_seconds_count " << m_LatencyCount << "\n"
        << "# HELP zarvo_database_errors_total Requests that failed on a database error.\n"
        << "# TYPE zarvo_database_errors_total counter\n"
        << "zarvo_database_errors_total " << m_DatabaseErrors << "\n"
        << "# HELP zarvo_open_connections Connections open now.\n"
        << "# TYPE zarvo_open_connections gauge\n"
        << "zarvo_open_connections " << m_OpenConnections << "\n"
        << "# HELP zarvo_refused_connections_total Connections closed at once for the limit.\n"
        << "# TYPE zarvo_refused_connections_total counter\n"
        << "zarvo_refused_connections_total " << m_RefusedConnections << "\n";
    return out.str();
}

} // namespace server
