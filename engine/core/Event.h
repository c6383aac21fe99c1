// A multicast callback: any number of handlers, called in the order they were added.
// Handlers are removed by the handle that adding returned, or, for a bound method, by naming
// the same object and method again. Adding or removing while the event is being invoked is
// safe: a handler removed mid-call is not called any more, one added mid-call waits for the
// next invocation.
//
// A method bound on a scene object or component (anything a Ref can point at) is skipped once
// its object is gone, and is copied along when the event's owner is cloned: a button in a
// template bound to a component of that template calls the clone's component in the clone.
// Other handlers (lambdas) belong to the event they were added to and are not copied.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Names one handler of one event; 0 is "no handler".
struct EventHandle {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const EventHandle&) const = default;
};

template <class... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) { CopyBindings(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            CopyBindings(other);
        }
        return *this;
    }

    EventHandle Add(Handler handler) {
        return Insert(std::make_shared<FunctionCall>(std::move(handler)));
    }

    // Binds a method of an object; the same pair can later be removed with Remove(object,
    // method), the way a component takes its own handler off another's event. A pair that is
    // bound already stays bound once (a clone that binds in Awake what its original's copied
    // binding already holds gets one call, not two).
    template <class T> EventHandle Add(T* object, void (T::*method)(Args...)) {
        for (const Slot& slot : m_Slots) {
            const auto* bound = dynamic_cast<const MethodCall<T>*>(slot.call.get());
            if (!slot.removed && bound != nullptr && bound->Is(object, method)) {
                return slot.handle;
            }
        }
        return Insert(std::make_shared<MethodCall<T>>(object, method));
    }

    bool Remove(EventHandle handle) {
        return RemoveFirst([handle](const Slot& slot) { return slot.handle == handle; });
    }

    template <class T> bool Remove(T* object, void (T::*method)(Args...)) {
        return RemoveFirst([object, method](const Slot& slot) {
            const auto* bound = dynamic_cast<const MethodCall<T>*>(slot.call.get());
            return bound != nullptr && bound->Is(object, method);
        });
    }

    EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }
    bool operator-=(EventHandle handle) { return Remove(handle); }

    void Clear() {
        for (Slot& slot : m_Slots) {
            slot.removed = true;
        }
        Compact();
    }

    bool HasHandlers() const { return Count() > 0; }
    explicit operator bool() const { return HasHandlers(); }
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(m_Slots.begin(), m_Slots.end(),
                          [](const Slot& slot) { return !slot.removed && !slot.call->IsGone(); }));
    }

    // Calls every handler present when the call starts and not removed since.
    void Invoke(Args... args) {
        const std::size_t present = m_Slots.size();
        ++m_Depth;
        for (std::size_t i = 0; i < present; ++i) {
            if (m_Slots[i].removed) {
                continue;
            }
            // A copy keeps the handler alive even if it clears the event while running.
            const std::shared_ptr<Call> call = m_Slots[i].call;
            if (call->IsGone()) {
                m_Slots[i].removed = true;
            } else {
                call->Run(args...);
            }
        }
        --m_Depth;
        Compact();
    }

    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Call {
        virtual ~Call() = default;
        virtual void Run(Args... args) = 0;
        virtual bool IsGone() const { return false; }
        // The copy that goes along with a clone of the owner; none for handlers that stay.
        virtual std::shared_ptr<Call> CopyForClone() const { return nullptr; }
    };

    struct FunctionCall : Call {
        explicit FunctionCall(Handler h) : handler(std::move(h)) {}
        void Run(Args... args) override { handler(args...); }
        Handler handler;
    };

    template <class T> struct MethodCall : Call {
        static constexpr bool Tracked = std::is_base_of_v<Trackable, T>;
        using Target = std::conditional_t<Tracked, Ref<T>, T*>;

        MethodCall(T* o, void (T::*m)(Args...)) : object(o), method(m) {}
        void Run(Args... args) override {
            if (T* target = Get()) {
                (target->*method)(args...);
            }
        }
        bool IsGone() const override { return Get() == nullptr; }
        std::shared_ptr<Call> CopyForClone() const override {
            if constexpr (Tracked) {
                // Copying the reference lets a running clone move it to the clone's part.
                return std::make_shared<MethodCall<T>>(*this);
            } else {
                return nullptr;
            }
        }
        bool Is(const T* o, void (T::*m)(Args...)) const { return Get() == o && method == m; }
        T* Get() const {
            if constexpr (Tracked) {
                return object.Get();
            } else {
                return object;
            }
        }

        Target object;
        void (T::*method)(Args...);
    };

    struct Slot {
        EventHandle handle;
        std::shared_ptr<Call> call;
        bool removed = false;
    };

    EventHandle Insert(std::shared_ptr<Call> call) {
        const EventHandle handle{++m_LastId};
        m_Slots.push_back(Slot{handle, std::move(call), false});
        return handle;
    }

    void CopyBindings(const Event& other) {
        for (const Slot& slot : other.m_Slots) {
            if (!slot.removed) {
                if (std::shared_ptr<Call> copy = slot.call->CopyForClone()) {
                    Insert(std::move(copy));
                }
            }
        }
    }

    template <class Pred> bool RemoveFirst(Pred matches) {
        for (Slot& slot : m_Slots) {
            if (!slot.removed && matches(slot)) {
                slot.removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }

    // Slots are only erased when no invocation is walking them.
    void Compact() {
        if (m_Depth == 0) {
            std::erase_if(m_Slots, [](const Slot& slot) { return slot.removed; });
        }
    }

    std::vector<Slot> m_Slots;
    std::uint64_t m_LastId = 0;
    int m_Depth = 0;
};

} // namespace engine
