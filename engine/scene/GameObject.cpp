/*
 * Keeps each component's lifecycle in step with its object. Attach, SetActive and a change of
 * parent all end in Sync, directly or through SyncTree, which compares the wanted state with
 * m_Awoken and m_IsLive and runs just the hooks that are due. Calling it again with nothing
 * changed runs no hook.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, bool isTemplate)
    : m_Scene(&scene), m_Name(std::move(name)), m_IsTemplate(isTemplate) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    m_Components.clear();
    m_Transform.DetachFromParent();
    // Children are not freed here; they lose the pointer to this object, which would otherwise
    // dangle.
    for (Transform* child : m_Transform.Children()) {
        child->m_Parent = nullptr;
    }
}

bool GameObject::ActiveInHierarchy() const {
    if (m_IsTemplate) {
        return false;
    }
    for (const Transform* at = &m_Transform; at != nullptr; at = at->Parent()) {
        if (!at->GetGameObject().m_ActiveSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == m_ActiveSelf) {
        return;
    }
    // Must change before SyncTree, since ActiveInHierarchy reads it for this object and everything
    // below.
    m_ActiveSelf = active;
    m_Scene->Manager().NoteStructureChange();
    SyncTree();
}

bool GameObject::SharesContainerWith(const GameObject& other) const {
    return m_Scene == other.m_Scene && m_IsTemplate == other.m_IsTemplate;
}

void GameObject::OnParentChanged() {
    m_Scene->Manager().NoteStructureChange();
    SyncTree();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    attached.m_Owner = this;
    // A component added to an object already marked for destruction takes the mark, so Sync runs
    // no hooks for it.
    attached.m_Destroying = m_Destroying;
    m_Components.push_back(std::move(component));
    m_Scene->Manager().NoteStructureChange();
    if (!m_IsTemplate) {
        m_Scene->Manager().Track(attached);
        Sync(attached);
    }
}

void GameObject::Sync(Component& component) {
    if (m_IsTemplate || m_Scene->IsBuilding() || m_Scene->Manager().IsSyncHeld() ||
        component.m_Destroying) {
        return;
    }
    // The enabled flag is not asked: a disabled component on an active object gets Awake now and
    // OnEnable once enabled.
    if (!component.m_Awoken && ActiveInHierarchy()) {
        // Set before the call, so a Sync from inside Awake, such as through SetEnabled, cannot run
        // it twice.
        component.m_Awoken = true;
        component.Awake();
    }
    // Awake may have changed the object or the component, so ask again.
    const bool live =
        component.m_Awoken && component.m_Enabled && ActiveInHierarchy() && !component.m_Destroying;
    if (live && !component.m_IsLive) {
        component.m_IsLive = true;
        component.OnEnable();
    } else if (!live && component.m_IsLive) {
        component.m_IsLive = false;
        component.OnDisable();
    }
    // Routines end with their object's activity, not with the component's enabled flag.
    if (!ActiveInHierarchy()) {
        component.StopAllRoutines();
    }
}

void GameObject::SyncTree() {
    // Hooks may add components or reparent children, so walk by index over a snapshot.
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
        Sync(*m_Components[i]);
    }
    // Copied because a hook that reparents a child would change the list during the loop.
    const std::vector<Transform*> children = m_Transform.Children();
    for (Transform* child : children) {
        child->GetGameObject().SyncTree();
    }
}

} // namespace engine
