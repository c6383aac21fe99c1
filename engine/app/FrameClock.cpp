/*
 * Both methods work from the time point stored by the last Tick, so the wait covers only what the
 * frame's own work left over.
 */
#include "engine/app/FrameClock.h"

#include <algorithm>
#include <thread>

namespace engine {

double FrameClock::Tick(int framesPerSecond, double longest) {
    const Clock::time_point now = Clock::now();
    double delta = 1.0 / framesPerSecond;
    if (m_Last) {
        delta = std::chrono::duration<double>(now - *m_Last).count();
    }
    m_Last = now;
    return std::clamp(delta, 0.0, longest);
}

void FrameClock::WaitForNextFrame(int framesPerSecond) const {
    if (!m_Last) {
        return;
    }
    const auto frame = std::chrono::duration<double>(1.0 / framesPerSecond);
    // A moment already past returns at once, so a late frame adds no sleep.
    std::this_thread::sleep_until(*m_Last + std::chrono::duration_cast<Clock::duration>(frame));
}

} // namespace engine
