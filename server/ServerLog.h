// The server's log: one line per event on standard error, with a UTC time stamp. Callers
// pass only what may be read by an operator: never a password, a key or a request body.
#pragma once

#include <string_view>

namespace server {

class ServerLog {
  public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    // Tests silence the per-request lines.
    static void SetQuiet(bool quiet);
};

} // namespace server
