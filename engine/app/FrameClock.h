// A host's frame clock: measures how long each frame took, and sleeps until the
// next frame is due instead of spinning when the display does not pace the frames itself.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class FrameClock {
  public:
    using Clock = std::chrono::steady_clock;

    // Seconds since the last Tick (one frame at `framesPerSecond` the first time), never
    // more than `longest`, so a stall slows the game down instead of piling up steps.
    double Tick(int framesPerSecond, double longest);
    // Sleeps until a frame at `framesPerSecond` has passed since the last Tick.
    void WaitForNextFrame(int framesPerSecond) const;
    // The next Tick starts afresh (after the app slept in the background).
    void Restart() { m_Last.reset(); }

  private:
    std::optional<Clock::time_point> m_Last;
};

} // namespace engine
