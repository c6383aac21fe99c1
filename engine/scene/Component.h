// Base of every behaviour on a scene object. The engine calls the hooks in this order:
// Awake when the object is first active (or at once when added at run time), OnEnable/
// OnDisable whenever the component starts or stops being active and enabled, Start before
// its first frame, then every physics step FixedUpdate (followed by the contact hooks),
// every frame Update and, after all updates, LateUpdate; OnDestroy at the end of the frame
// in which it or its object was destroyed. Derive from ComponentOf<T> to be cloneable.
#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Trackable.h"

#include <memory>

namespace engine {

class Collider2D;
class GameObject;
class Transform;
struct Collision2D;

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
    void StopRoutine(RoutineHandle& routine);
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

  private:
    friend class GameObject;
    friend class SceneManager;

    GameObject* m_Owner = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_IsLive = false;
    bool m_Started = false;
    bool m_Destroying = false;
    bool m_Ended = false;
};

// Gives a component class its cloning: a clone is made by the class's copy constructor, and
// Ref fields that point inside the cloned object tree are moved to the matching clone parts.
// Base is Component or an engine base class such as Collider2D.
template <class T, class Base = Component> class ComponentOf : public Base {
  public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

} // namespace engine
