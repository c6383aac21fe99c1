// Frame routines: C++20 coroutines that run on a host component across frames.
//
//     engine::Routine Blink(SpriteRenderer& sprite) {
//         for (int i = 0; i < 3; ++i) {
//             co_await engine::WaitSeconds{0.5f};
//             sprite.SetFlipX(!sprite.FlipX());
//         }
//     }
//     m_Blinking = StartRoutine(Blink(sprite));
//
// A routine runs its first step at once when started, then continues after each awaited
// moment: the next frame, the end of this frame (after drawing), a number of seconds of game
// time, or a condition becoming true. Awaiting another Routine runs it to its end.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class RoutineScheduler;
struct RoutineTask;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    struct NestedAwaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner || inner.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) noexcept;
        void await_resume() noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{m_Handle}; }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : m_Handle(handle) {}

    Handle m_Handle;
};

// Continue in the next frame, after all frame updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

// Continue at the end of this frame, after drawing.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

// Continue once this many seconds of game time have passed (at the earliest next frame).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

// Continue at once if the condition holds, else in the first frame after which it holds
// (checked once a frame, after all frame updates).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

// Refers to one started routine; stopping it ends the routine where it waits.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : m_Task(std::move(task)) {}

    std::weak_ptr<RoutineTask> m_Task;
};

} // namespace engine
