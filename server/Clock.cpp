/*
 * Supplies the wall clock as milliseconds since the epoch, through one constant object that is
 * created on first use and then shared.
 */
#include "server/Clock.h"

#include <chrono>

namespace server {

namespace {

class SystemClock final : public Clock {
  public:
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

} // namespace

const Clock& Clock::System() {
    static const SystemClock clock;
    return clock;
}

} // namespace server
