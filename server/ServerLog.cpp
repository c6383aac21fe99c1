/*
 * Stamps log lines and appends them to one shared buffer, which is written to standard error by
 * the calling thread or, for info lines while buffering is on, by a background thread. Two mutexes
 * split the work: one guards the buffer and its flags, the other is held across a write so batches
 * keep their order. When both are needed, the output mutex is taken first and the buffer's inside
 * it.
 */
#include "server/ServerLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace server {

namespace {

constexpr auto FlushInterval = std::chrono::milliseconds(100);
constexpr std::size_t WakeBytes = 256 * 1024; // the writer is woken early past this much

std::atomic<bool> g_Quiet{false};

struct LogState {
    std::mutex output; // held while writing to stderr, so batches come out in order
    std::mutex mutex;  // guards the rest
    std::condition_variable wake;
    std::string pending; // lines not yet written
    bool buffered = false;
    bool stop = false;
    std::thread writer;
    std::time_t stampSecond = -1;
    char stamp[32] = {}; // "YYYY-MM-DDTHH:MM:SS" of stampSecond
};

LogState& State() {
    static LogState state;
    return state;
}

// Appends the time-stamped line; the caller holds the state's mutex.
void Append(LogState& state, const char* level, std::string_view line) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The date text is rebuilt only when the second changes; lines within the same second reuse it
    // and differ only in milliseconds.
    if (seconds != state.stampSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::strftime(state.stamp, sizeof state.stamp, "%Y-%m-%dT%H:%M:%S", &utc);
        state.stampSecond = seconds;
    }
    char head[64];
    const int length = std::snprintf(head, sizeof head, "%s.%03dZ %s ", state.stamp,
                                     static_cast<int>(millis), level);
    state.pending.append(head, static_cast<std::size_t>(length));
    state.pending.append(line);
    state.pending.push_back('\n');
}

// Writes out what is pending; the caller holds the output mutex, not the state's.
void WritePending(LogState& state) {
    std::string batch;
    {
        // Swapping under the lock keeps it short: other threads can append while this one waits on
        // the write.
        std::lock_guard lock(state.mutex);
        batch.swap(state.pending);
    }
    if (!batch.empty()) {
        std::fwrite(batch.data(), 1, batch.size(), stderr);
        std::fflush(stderr);
    }
}

void Write(const char* level, std::string_view line, bool now) {
    LogState& state = State();
    std::unique_lock output(state.output, std::defer_lock);
    // An error takes the output mutex before adding its line, so no other thread can carry the
    // line off in a batch and leave this call returning before it is written.
    if (now) {
        output.lock();
    }
    {
        std::lock_guard lock(state.mutex);
        Append(state, level, line);
        if (!now && state.buffered) {
            if (state.pending.size() >= WakeBytes) {
                state.wake.notify_one();
            }
            return;
        }
    }
    if (!output.owns_lock()) {
        output.lock();
    }
    WritePending(state);
}

void RunWriter(LogState& state) {
    std::unique_lock lock(state.mutex);
    while (!state.stop) {
        state.wake.wait_for(lock, FlushInterval);
        // The state's mutex is released before the output mutex is taken; holding it would reverse
        // the order used by an error and could deadlock.
        lock.unlock();
        {
            std::lock_guard output(state.output);
            WritePending(state);
        }
        lock.lock();
    }
}

} // namespace

void ServerLog::Info(std::string_view line) {
    if (!g_Quiet) {
        Write("info", line, false);
    }
}

void ServerLog::Error(std::string_view line) {
    Write("error", line, true);
}

void ServerLog::SetQuiet(bool quiet) {
    g_Quiet = quiet;
}

ServerLog::Buffered::Buffered() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.buffered = true;
    state.stop = false;
    state.writer = std::thread(RunWriter, std::ref(state));
}

ServerLog::Buffered::~Buffered() {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.stop = true;
        state.buffered = false;
    }
    state.wake.notify_one();
    state.writer.join();
    // Lines added after the writer's last swap are still pending, so they are written here once it
    // has ended.
    std::lock_guard output(state.output);
    WritePending(state);
}

} // namespace server
