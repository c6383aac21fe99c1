// A scene object: name, tag, layer, active flag, a transform in the hierarchy and a list of
// components. Created by a Scene (or by cloning a template) and owned by it.
#pragma once

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Trackable {
  public:
    GameObject(Scene& scene, std::string name, bool isTemplate);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    // Active itself and all its parents; a template is never active in the hierarchy.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsTemplate() const { return m_IsTemplate; }
    // True from Destroy() until the end of the frame, when the object is freed.
    bool IsDestroyed() const { return m_Destroying; }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }
    Scene& GetScene() const { return *m_Scene; }

    // Added at run time, the component runs Awake and OnEnable at once (if the object is
    // active); added while a scene is built, once the whole scene is built.
    template <class T, class... A> T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from ComponentOf<T>");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its parents.
    template <class T> T* GetComponentInParent() const;
    // This object first, then its children depth first; inactive objects only on request.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Same scene and both templates or both live: only such objects can be parent and child.
    bool SharesContainerWith(const GameObject& other) const;
    void OnParentChanged();

  private:
    friend class Component;
    friend class Scene;
    friend class SceneManager;

    void Attach(std::unique_ptr<Component> component);
    // Brings the component's lifecycle in line with the object's state: Awake on first
    // activity, OnEnable/OnDisable on changes of "active and enabled".
    void Sync(Component& component);
    void SyncTree();
    template <class T, class F> bool VisitTree(bool includeInactive, F&& visit) const;

    Scene* m_Scene;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_IsTemplate;
    bool m_Destroying = false;
    GameObject* m_TemplateOwner = nullptr;
    Transform m_Transform{*this};
    std::vector<std::unique_ptr<Component>> m_Components;
};

template <class T> T* GameObject::GetComponent() const {
    for (const auto& component : m_Components) {
        if (auto* found = ComponentCast<T>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_Components) {
        if (auto* typed = ComponentCast<T>(component.get())) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* at = &m_Transform; at != nullptr; at = at->Parent()) {
        if (T* found = at->GetGameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T, class F> bool GameObject::VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !(m_IsTemplate ? m_ActiveSelf : ActiveInHierarchy())) {
        return true;
    }
    for (const auto& component : m_Components) {
        if (auto* typed = ComponentCast<T>(component.get()); typed && !visit(typed)) {
            return false;
        }
    }
    for (const Transform* child : m_Transform.Children()) {
        if (!child->GetGameObject().VisitTree<T>(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree<T>(includeInactive, [&](T* component) {
        found = component;
        return false;
    });
    return found;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitTree<T>(includeInactive, [&](T* component) {
        found.push_back(component);
        return true;
    });
    return found;
}

template <class T> T* Component::GetComponent() const {
    return m_Owner->GetComponent<T>();
}

} // namespace engine
