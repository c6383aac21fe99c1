// Base of every behaviour on a scene object. The engine calls the hooks in this order:
// Awake when the object is first active (or at once when added at run time), OnEnable/
// OnDisable whenever the component starts or stops being active and enabled, Start before
// its first frame, then every physics step FixedUpdate (followed by the contact hooks),
// every frame Update and, after all updates, LateUpdate; OnDestroy at the end of the frame
// in which it or its object was destroyed. Derive from ComponentOf<T> to be cloneable.
#pragma once

#include "engine/core/Routine.h"
#include "engine/core/Trackable.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Collider2D;
class GameObject;
class Transform;
struct Collision2D;

// The hooks the frame loop calls on every live component, as bits of a set.
enum FrameHook : std::uint8_t {
    FixedUpdateHook = 1,
    UpdateHook = 2,
    LateUpdateHook = 4,
    AllFrameHooks = FixedUpdateHook | UpdateHook | LateUpdateHook,
};

class Component : public Trackable {
  public:
    Component() = default;
    // A copy takes the field values and the enabled flag; it belongs to no object yet.
    Component(const Component& other) : Trackable(other), m_Enabled(other.m_Enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *m_Owner; }
    Transform& GetTransform() const;
    // The component of type T on the same object, or nullptr.
    template <class T> T* GetComponent() const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return m_IsLive; }
    // True from Destroy() (of the component or its object) until it is freed.
    bool IsDestroyed() const { return m_Destroying; }

    // Routines hosted here stop when the object is destroyed or deactivated; disabling the
    // component does not stop them. Starting one on an inactive object is refused (logged).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    // The frame hooks this component's class overrides; the loop calls only those. All of
    // them unless the class says otherwise (ComponentOf works it out).
    virtual std::uint8_t FrameHooks() const { return AllFrameHooks; }
    // A small number (from 1) that stands for the component's class in this process; type
    // lookups keep what they learnt about a class under it.
    std::uint32_t ClassIndex() const {
        if (m_ClassIndex == 0) {
            m_ClassIndex = IndexOfClass(typeid(*this));
        }
        return m_ClassIndex;
    }

  private:
    friend class GameObject;
    friend class SceneManager;

    static std::uint32_t IndexOfClass(const std::type_info& type);

    GameObject* m_Owner = nullptr;
    mutable std::uint32_t m_ClassIndex = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_IsLive = false;
    bool m_Started = false;
    bool m_Destroying = false;
    bool m_Ended = false;
};

namespace detail {

// Whether T (or a base between it and Component) declares the hook. When that cannot be seen
// from here (a private or overloaded declaration), it is taken to.
template <class T> constexpr bool DeclaresFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) {
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    } else {
        return true;
    }
}
template <class T> constexpr bool DeclaresUpdate() {
    if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    } else {
        return true;
    }
}
template <class T> constexpr bool DeclaresLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    } else {
        return true;
    }
}

} // namespace detail

// Gives a component class its cloning: a clone is made by the class's copy constructor, and
// Ref fields that point inside the cloned object tree are moved to the matching clone parts.
// Base is Component or an engine base class such as Collider2D. It also tells the frame loop
// which hooks T overrides, so components are not called for hooks they leave empty.
template <class T, class Base = Component> class ComponentOf : public Base {
  public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

    std::uint8_t FrameHooks() const override {
        // A class derived from T without a ComponentOf of its own may override more.
        if (typeid(*this) != typeid(T)) {
            return AllFrameHooks;
        }
        return (detail::DeclaresFixedUpdate<T>() ? FixedUpdateHook : 0) |
               (detail::DeclaresUpdate<T>() ? UpdateHook : 0) |
               (detail::DeclaresLateUpdate<T>() ? LateUpdateHook : 0);
    }
};

} // namespace engine
