// The server's notion of now, in milliseconds since the epoch. Rules that depend on time
// (lives coming back, the points bound, attempt windows) read it here, so tests can move it.
#pragma once

#include <cstdint>

namespace server {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;

    // The wall clock.
    static const Clock& System();
};

} // namespace server
