// A clock the tests move by hand.
#pragma once

#include <atomic>
#include <cstdint>

#include "server/Clock.h"

class ManualClock final : public server::Clock {
  public:
    std::int64_t NowMs() const override { return m_Now; }
    void Advance(std::int64_t ms) { m_Now += ms; }
    void AdvanceMinutes(std::int64_t minutes) { Advance(minutes * 60 * 1000); }

  private:
    // Atomic, so a test can advance the clock while server threads read it. Time stands still
    // between calls to Advance.
    std::atomic<std::int64_t> m_Now{1'800'000'000'000};
};
