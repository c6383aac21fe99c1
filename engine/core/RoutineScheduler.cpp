/*
 * Keeps the started routines in a list and resumes those whose wait is over, in one walk for waits
 * after updates and another for the end of the frame. Resume runs a coroutine until it suspends
 * again, which writes its next wait onto the task through Suspend. Stopping only sets a flag;
 * Sweep takes ended tasks out once no walk is running and the task is not executing.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void RoutineTask::Suspend(Routine::Handle at, Wait what) {
    resumePoint = at;
    wait = what;
    waitFrame = Time::FrameCount();
    waitPhase = scheduler->Phase();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : m_Tasks) {
        task->stopped = true;
    }
    // Freed from a local list, so destructors of routine locals that call back here find m_Tasks
    // empty.
    std::vector<std::shared_ptr<RoutineTask>> ending = std::move(m_Tasks);
    ending.clear();
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.IsValid()) {
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->scheduler = this;
    task->host = host;
    task->root = std::move(routine);
    // The awaiters read the task from the promise, so it must be set before the first Resume.
    task->root.m_Handle.promise().task = task.get();
    task->resumePoint = task->root.m_Handle;
    m_Tasks.push_back(task);
    RoutineHandle handle(task);
    Resume(*task);
    Sweep();
    return handle;
}

void RoutineScheduler::Stop(RoutineTask& task) {
    task.stopped = true;
    // A routine that stops itself is still on the call stack, so its frame is left for a later
    // Sweep.
    if (!task.executing) {
        Sweep();
    }
}

void RoutineScheduler::StopAllOf(const Component* host) {
    bool any = false;
    for (auto& task : m_Tasks) {
        if (task->host == host) {
            task->stopped = true;
            any = true;
        }
    }
    if (any) {
        Sweep();
    }
}

bool RoutineScheduler::IsDue(const RoutineTask& task, bool endOfFrame) const {
    if (task.stopped || task.finished || task.executing) {
        return false;
    }
    if (endOfFrame) {
        // A walk raises m_Phase first: a wait entered in phase 7 is due once the end-of-frame walk
        // makes it 8.
        return task.wait == RoutineTask::Wait::EndOfFrame && task.waitPhase < m_Phase;
    }
    // A wait entered in this frame is not due in it, so even zero seconds last until the next
    // frame.
    if (task.waitFrame >= Time::FrameCount()) {
        return false;
    }
    switch (task.wait) {
    case RoutineTask::Wait::NextFrame:
        return true;
    case RoutineTask::Wait::Seconds:
        // The slack absorbs the rounding of frame times that add up to the wait exactly.
        return Time::TimeSinceStart() + 1e-5 >= task.resumeAt;
    case RoutineTask::Wait::Until:
        return task.condition();
    default:
        return false;
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    ResumeDue(false);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeDue(true);
}

void RoutineScheduler::ResumeDue(bool endOfFrame) {
    ++m_Phase;
    ++m_Walking;
    // Routines started while walking are appended and wait for a later phase.
    const std::size_t count = m_Tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This copy keeps the task alive and stays valid when a routine started during the walk
        // makes the vector grow.
        std::shared_ptr<RoutineTask> task = m_Tasks[i];
        if (IsDue(*task, endOfFrame)) {
            Resume(*task);
        }
    }
    --m_Walking;
    Sweep();
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(
        m_Tasks.begin(), m_Tasks.end(), [](auto& t) { return !t->stopped && !t->finished; }));
}

void RoutineScheduler::Resume(RoutineTask& task) {
    // Cleared before resuming, because the coroutine may set its next wait inside resume().
    task.wait = RoutineTask::Wait::None;
    task.condition = nullptr;
    task.executing = true;
    task.resumePoint.resume();
    task.executing = false;
}

void RoutineScheduler::Sweep() {
    if (m_Walking > 0) {
        return;
    }
    // Ended routines are taken out first and freed afterwards, since freeing a routine runs
    // the destructors of its locals, which may start or stop other routines.
    std::vector<std::shared_ptr<RoutineTask>> ending;
    auto ended = [](const std::shared_ptr<RoutineTask>& task) {
        return (task->stopped || task->finished) && !task->executing;
    };
    for (auto& task : m_Tasks) {
        if (ended(task)) {
            ending.push_back(std::move(task));
        }
    }
    std::erase(m_Tasks, nullptr);
    ending.clear();
}

} // namespace engine
