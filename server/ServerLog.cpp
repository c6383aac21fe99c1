#include "server/ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace server {

namespace {

std::atomic<bool> g_Quiet{false};
std::mutex g_Mutex;

void Write(const char* level, std::string_view line) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::lock_guard lock(g_Mutex);
    std::fprintf(stderr, "%s.%03dZ %s %.*s\n", stamp, static_cast<int>(millis), level,
                 static_cast<int>(line.size()), line.data());
}

} // namespace

void ServerLog::Info(std::string_view line) {
    if (!g_Quiet) {
        Write("info", line);
    }
}

void ServerLog::Error(std::string_view line) {
    Write("error", line);
}

void ServerLog::SetQuiet(bool quiet) {
    g_Quiet = quiet;
}

} // namespace server
