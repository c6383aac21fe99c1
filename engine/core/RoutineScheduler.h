// Runs the started frame routines: keeps each one with its host and what it waits for, and
// resumes it at the matching moment of the frame. Owned by the engine.
#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

struct RoutineTask {
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Until };

    RoutineScheduler* scheduler = nullptr;
    Component* host = nullptr;
    Routine root;
    Routine::Handle resumePoint;
    Wait wait = Wait::None;
    std::uint64_t waitFrame = 0;
    std::uint64_t waitPhase = 0;
    double resumeAt = 0.0;
    std::function<bool()> condition;
    bool executing = false;
    bool stopped = false;
    bool finished = false;

    void Suspend(Routine::Handle at, Wait what);
};

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine's first step at once; the handle is empty for an empty routine.
    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineTask& task);
    void StopAllOf(const Component* host);
    // Resumes routines waiting for the next frame, for seconds or for a condition.
    void ResumeAfterUpdate();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    std::size_t RunningCount() const;
    std::uint64_t Phase() const { return m_Phase; }

  private:
    void ResumeDue(bool endOfFrame);
    void Resume(RoutineTask& task);
    bool IsDue(const RoutineTask& task, bool endOfFrame) const;
    void Sweep();

    std::vector<std::shared_ptr<RoutineTask>> m_Tasks;
    std::uint64_t m_Phase = 0;
    int m_Walking = 0;
};

} // namespace engine
