// The server's log: one line per event on standard error, with a UTC time stamp. Callers
// pass only what may be read by an operator: never a password, a key or a request body.
#pragma once

#include <string_view>

namespace server {

class ServerLog {
  public:
    static void Info(std::string_view line);
    // Written at once, together with every line before it.
    static void Error(std::string_view line);
    // Tests silence the per-request lines.
    static void SetQuiet(bool quiet);

    // While one lives, info lines are gathered in memory and written by a thread of its own
    // every tenth of a second, so the threads that serve connections never wait for the log
    // file. Its end writes what is left; a killed process loses at most that last tenth of a
    // second of info lines, never an error. One at a time.
    class Buffered {
      public:
        Buffered();
        ~Buffered();
        Buffered(const Buffered&) = delete;
        Buffered& operator=(const Buffered&) = delete;
    };
};

} // namespace server
