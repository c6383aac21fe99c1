// A multicast callback: any number of handlers, called in the order they were added.
// Handlers are removed by the handle that adding returned, or, for a bound method, by naming
// the same object and method again. Adding or removing while the event is being invoked is
// safe: a handler removed mid-call is not called any more, one added mid-call waits for the
// next invocation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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
    // An event belongs to its owner: copying the owner gives a copy without handlers.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventHandle Add(Handler handler) { return Insert(std::move(handler), nullptr); }

    // Binds a method of an object; the same pair can later be removed with Remove(object,
    // method), the way a component takes its own handler off another's event.
    template <class T> EventHandle Add(T* object, void (T::*method)(Args...)) {
        return Insert([object, method](Args... args) { (object->*method)(args...); },
                      std::make_shared<Binding<T>>(object, method));
    }

    bool Remove(EventHandle handle) {
        return RemoveFirst([handle](const Slot& slot) { return slot.handle == handle; });
    }

    template <class T> bool Remove(T* object, void (T::*method)(Args...)) {
        const Binding<T> wanted(object, method);
        return RemoveFirst(
            [&wanted](const Slot& slot) { return slot.binding && slot.binding->Equals(wanted); });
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
        return static_cast<std::size_t>(std::count_if(
            m_Slots.begin(), m_Slots.end(), [](const Slot& slot) { return !slot.removed; }));
    }

    // Calls every handler present when the call starts and not removed since.
    void Invoke(Args... args) {
        const std::size_t present = m_Slots.size();
        ++m_Depth;
        for (std::size_t i = 0; i < present; ++i) {
            if (!m_Slots[i].removed) {
                // A copy keeps the handler alive even if it clears the event while running.
                Handler handler = m_Slots[i].handler;
                handler(args...);
            }
        }
        --m_Depth;
        Compact();
    }

    void operator()(Args... args) { Invoke(args...); }

  private:
    struct BindingBase {
        virtual ~BindingBase() = default;
        virtual bool Equals(const BindingBase& other) const = 0;
    };

    template <class T> struct Binding : BindingBase {
        Binding(T* o, void (T::*m)(Args...)) : object(o), method(m) {}
        bool Equals(const BindingBase& other) const override {
            const auto* same = dynamic_cast<const Binding<T>*>(&other);
            return same != nullptr && same->object == object && same->method == method;
        }
        T* object;
        void (T::*method)(Args...);
    };

    struct Slot {
        EventHandle handle;
        Handler handler;
        std::shared_ptr<const BindingBase> binding;
        bool removed = false;
    };

    EventHandle Insert(Handler handler, std::shared_ptr<const BindingBase> binding) {
        const EventHandle handle{++m_LastId};
        m_Slots.push_back(Slot{handle, std::move(handler), std::move(binding), false});
        return handle;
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
