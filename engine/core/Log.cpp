/*
 * Takes lines from any thread: Info and Error both go through Write, which echoes the line and
 * stores it under the store's mutex. The readers take the same lock, and Lines hands out a copy,
 * so a caller can walk it while other threads keep logging.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// The HTTP client's worker may log too, so the store is guarded; game code never locks.
struct LogStore {
    std::mutex mutex;
    std::vector<Log::Line> lines;
    bool echo = true;
};

LogStore& Store() {
    // Built on first use, so code that runs before main can already log.
    static LogStore store;
    return store;
}

constexpr std::size_t MaxKeptLines = 10000;

} // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }

void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    LogStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (store.echo) {
        std::fprintf(stderr, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                     static_cast<int>(text.size()), text.data());
    }
    if (store.lines.size() >= MaxKeptLines) {
        store.lines.erase(store.lines.begin(), store.lines.begin() + MaxKeptLines / 2);
    }
    store.lines.push_back(Line{level, std::string(text)});
}

std::vector<Log::Line> Log::Lines() {
    LogStore& store = Store();
    std::lock_guard lock(store.mutex);
    return store.lines;
}

bool Log::Contains(Level level, std::string_view text) {
    LogStore& store = Store();
    std::lock_guard lock(store.mutex);
    return std::any_of(store.lines.begin(), store.lines.end(),
                       [&](const Line& line) { return line.level == level && line.text == text; });
}

void Log::Clear() {
    LogStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.lines.clear();
}

void Log::SetEcho(bool echo) {
    LogStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.echo = echo;
}

} // namespace engine
