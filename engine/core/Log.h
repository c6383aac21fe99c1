// The engine's diagnostic log: information and error lines go to standard error and
// are also kept in memory, so tests can assert on the exact lines written.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Error };

    struct Line {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // Lines written since the last Clear(), oldest first.
    static std::vector<Line> Lines();
    static bool Contains(Level level, std::string_view text);
    static void Clear();

    // Echo to standard error (on by default; tests may turn it off to keep output short).
    static void SetEcho(bool echo);

private:
    static void Write(Level level, std::string_view text);
};

} // namespace engine
