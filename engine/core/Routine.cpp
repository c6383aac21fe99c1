/*
 * Passes control between a coroutine, the routine awaiting it and the scheduler. Awaiting a nested
 * routine jumps straight into it under the same task; its end jumps back, and the end of the
 * outermost routine marks the task finished. The wait types only record on the task where and when
 * to continue.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

#include <exception>
#include <string>
#include <utility>

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    RoutineTask* task = promise.task;
    // A stopped task must not go on in the awaiting routine. This also covers an inner routine
    // that threw, since unhandled_exception stops the task: the code after the outer co_await
    // never runs.
    if (promise.continuation && !(task && task->stopped)) {
        return promise.continuation;
    }
    if (task && !promise.continuation) {
        task->finished = true;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("Routine failed: ") + error.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    if (task) {
        task->stopped = true;
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle outer) noexcept {
    // Waits inside the inner routine find the task through its own promise, so it is handed on
    // before the jump.
    inner.promise().task = outer.promise().task;
    inner.promise().continuation = outer;
    return inner;
}

Routine::Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle) {
            m_Handle.destroy();
        }
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) {
        m_Handle.destroy();
    }
}

void NextFrame::await_suspend(Routine::Handle routine) const {
    routine.promise().task->Suspend(routine, RoutineTask::Wait::NextFrame);
}

void EndOfFrame::await_suspend(Routine::Handle routine) const {
    routine.promise().task->Suspend(routine, RoutineTask::Wait::EndOfFrame);
}

void WaitSeconds::await_suspend(Routine::Handle routine) const {
    RoutineTask& task = *routine.promise().task;
    task.Suspend(routine, RoutineTask::Wait::Seconds);
    // Started at clock 2.0, a wait of 0.5 is due at 2.5.
    task.resumeAt = static_cast<double>(Time::TimeSinceStart()) + seconds;
}

void WaitUntil::await_suspend(Routine::Handle routine) const {
    RoutineTask& task = *routine.promise().task;
    task.Suspend(routine, RoutineTask::Wait::Until);
    task.condition = condition;
}

bool RoutineHandle::IsRunning() const {
    auto task = m_Task.lock();
    return task && !task->stopped && !task->finished;
}

void RoutineHandle::Stop() {
    if (auto task = m_Task.lock()) {
        task->scheduler->Stop(*task);
    }
}

} // namespace engine
