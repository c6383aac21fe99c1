// A checked reference to a scene object, transform or component. It never dangles: once the
// target is freed, Get() returns nullptr and IsGone() is true. When a template is cloned,
// references copied with it that point inside the template are moved to the clone's parts.
#pragma once

#include "engine/core/Trackable.h"

#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

class CloneContext;

class RefBase {
  public:
    // True when the reference was set once and its target has been freed since.
    bool IsGone() const { return m_Target != nullptr && m_Token.expired(); }
    bool IsSet() const { return m_Target != nullptr && !m_Token.expired(); }

  protected:
    RefBase() = default;
    explicit RefBase(Trackable* target);
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other);
    ~RefBase();

    Trackable* Target() const { return IsSet() ? m_Target : nullptr; }

  private:
    friend class CloneContext;
    void Retarget(Trackable* target);

    Trackable* m_Target = nullptr;
    std::weak_ptr<const char> m_Token;
};

template <class T> class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(ToTrackable(target)) {}
    Ref(T& target) : RefBase(ToTrackable(&target)) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(Target()); }
    T* operator->() const {
        T* target = Get();
        assert(target != nullptr && "dereferencing a gone or empty Ref");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return IsSet(); }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    static Trackable* ToTrackable(T* target) { return target; }
};

} // namespace engine
