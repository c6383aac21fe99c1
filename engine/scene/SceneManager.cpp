/*
 * Runs the lifetime of scene objects and their components: cloning, start calls, frame hooks,
 * deferred destruction and scene changes. Track enters a component in the lists that RunStarts,
 * Call and DispatchPause walk. Destroy only sets flags and queues; the flush in EndFrame makes the
 * final calls and frees the memory, and a pending scene load follows it. The lists hold raw
 * pointers, so an entry has to leave them before its component is freed.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/CloneContext.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// The counter is shared by all managers of the process and starts handing out at 1, so a kept list
// still at its initial stamp 0 matches no manager.
std::uint64_t NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace

// Members are initialised in declaration order, so both scenes are constructed before m_Routines,
// m_Physics and m_Stamp have values; a Scene constructor must not read those through the manager.
SceneManager::SceneManager(RoutineScheduler& routines, PhysicsWorld2D& physics)
    : m_Active(std::make_unique<Scene>(*this, "")),
      m_Persistent(std::make_unique<Scene>(*this, "DontDestroyOnLoad")), m_Routines(&routines),
      m_Physics(&physics), m_Stamp(NextStamp()) {}

void SceneManager::NoteStructureChange() {
    m_Stamp = NextStamp();
}

SceneManager::~SceneManager() {
    // Every object gets its OnDisable and OnDestroy calls, as at a scene change.
    for (Scene* scene : {m_Active.get(), m_Persistent.get()}) {
        const std::vector<GameObject*> roots = scene->Roots();
        for (GameObject* root : roots) {
            Destroy(*root);
        }
    }
    FlushDestroys();
    // The scenes are freed here because member destruction would run in reverse order and take the
    // component lists away before them.
    m_Active.reset();
    m_Persistent.reset();
}

void SceneManager::Register(std::string name, Builder builder) {
    m_Builders[std::move(name)] = std::move(builder);
}

// Only records the request, so a later call replaces an earlier one. The name is checked here
// because ApplyPendingLoad uses the builder it looks up without a test.
bool SceneManager::LoadScene(const std::string& name) {
    if (m_Builders.find(name) == m_Builders.end()) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    m_PendingLoad = name;
    return true;
}

// Position and rotation are world values, while the scale stays the original's local scale.
// Lifecycle calls are held back until the copy is parented and placed, so they do not see it half
// set up.
GameObject& SceneManager::Instantiate(const GameObject& original, Vector3 position, float rotation,
                                      Transform* parent) {
    Scene& scene = parent ? parent->GetGameObject().GetScene() : *m_Active;
    const bool asTemplate = parent != nullptr && parent->GetGameObject().IsTemplate();
    ++m_SyncHold;
    CloneContext context;
    GameObject& clone = CloneTree(original, scene, asTemplate, context);
    context.Apply();
    if (parent != nullptr) {
        clone.GetTransform().SetParent(parent, false);
    }
    // Set after parenting, because the world position is converted through the parent: under an
    // unrotated, unscaled parent at x = 10, position x = 12 becomes local x = 2.
    clone.GetTransform().SetPosition(position);
    clone.GetTransform().SetRotation(rotation);
    NoteStructureChange();
    --m_SyncHold;
    clone.SyncTree();
    return clone;
}

GameObject& SceneManager::CloneTree(const GameObject& original, Scene& scene, bool asTemplate,
                                    CloneContext& context) {
    GameObject& copy =
        scene.Adopt(std::make_unique<GameObject>(scene, original.Name(), asTemplate));
    copy.m_Tag = original.m_Tag;
    copy.m_Layer = original.m_Layer;
    copy.m_ActiveSelf = original.m_ActiveSelf;
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    context.Map(original, copy);
    context.Map(from, to);
    for (const auto& component : original.Components()) {
        // A component destroyed but not yet flushed is not carried over into the copy.
        if (component->m_Destroying) {
            continue;
        }
        std::unique_ptr<Component> cloned = component->Clone();
        context.Map(*component, *cloned);
        copy.Attach(std::move(cloned));
    }
    for (const Transform* child : from.Children()) {
        GameObject& childCopy = CloneTree(child->GetGameObject(), scene, asTemplate, context);
        // Passing false keeps the local values copied from the original; true would recompute them
        // against the new parent.
        childCopy.GetTransform().SetParent(&to, false);
    }
    return copy;
}

// Marks the whole subtree but queues only its root. Destroying a parent and then its child queues
// one entry; child first, then parent, queues two, and m_Ended keeps the child's final calls from
// running twice.
void SceneManager::Destroy(GameObject& object) {
    if (object.m_Destroying) {
        return;
    }
    MarkDestroyed(object);
    m_PendingObjects.emplace_back(object);
}

void SceneManager::MarkDestroyed(GameObject& root) {
    NoteStructureChange();
    for (GameObject* object : Subtree(root)) {
        object->m_Destroying = true;
        for (const auto& component : object->Components()) {
            component->m_Destroying = true;
        }
    }
}

// The flag works at once: RunStarts, Call and DispatchPause skip the component from here on,
// though it stays in memory until the flush.
void SceneManager::Destroy(Component& component) {
    if (component.m_Destroying) {
        return;
    }
    component.m_Destroying = true;
    m_PendingComponents.emplace_back(component);
}

// Moves the whole tree the object belongs to, with its owned templates, not just the object
// itself.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.GetTransform().Root().GetGameObject();
    Scene& from = root.GetScene();
    if (&from == m_Persistent.get() || root.IsTemplate()) {
        return;
    }
    for (GameObject* moving : Subtree(root)) {
        m_Persistent->Adopt(from.Release(*moving));
    }
}

// The first name may belong to an object at any depth. An active match replaces an inactive one;
// otherwise the first visited stays. The rest of the path is searched only below that match, and a
// path such as "Menu/" leaves an empty rest and gives null.
GameObject* SceneManager::FindObject(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* found = nullptr;
    ForEachOpenObject([&](const GameObject& object) {
        if (object.Name() == first &&
            (found == nullptr || (!found->ActiveInHierarchy() && object.ActiveInHierarchy()))) {
            found = const_cast<GameObject*>(&object);
        }
    });
    if (found == nullptr || slash == std::string_view::npos) {
        return found;
    }
    Transform* child = found->GetTransform().Find(path.substr(slash + 1));
    return child ? &child->GetGameObject() : nullptr;
}

void SceneManager::RunStarts() {
    // Components created during this pass start in the next frame.
    const std::size_t count = m_Unstarted.size();
    bool started = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = m_Unstarted[i];
        // A component that is not live yet stays in the list and is tried again in later passes.
        if (component->m_IsLive && !component->m_Started && !component->m_Destroying) {
            component->m_Started = true;
            started = true;
            component->Start();
        }
    }
    if (started) {
        std::erase_if(m_Unstarted, [](const Component* c) { return c->m_Started; });
    }
}

// The lists are indexed in the same order as in Track. The walk goes by index because a hook may
// create components, and the resulting push_back could invalidate iterators.
void SceneManager::Call(FrameHook hook) {
    std::vector<Component*>* callers = &m_Callers[0];
    void (Component::*method)() = &Component::FixedUpdate;
    if (hook == UpdateHook) {
        callers = &m_Callers[1];
        method = &Component::Update;
    } else if (hook == LateUpdateHook) {
        callers = &m_Callers[2];
        method = &Component::LateUpdate;
    }
    // Components created during this pass are called from the next one on.
    const std::size_t count = callers->size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = (*callers)[i];
        if (component->m_IsLive && component->m_Started && !component->m_Destroying) {
            (component->*method)();
        }
    }
}

void SceneManager::DispatchPause(bool paused) {
    const std::size_t count = m_Components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = m_Components[i];
        if (component->m_IsLive && !component->m_Destroying) {
            component->OnApplicationPause(paused);
        }
    }
}

// Flushing first lets a LoadScene call made by an OnDestroy handler still take effect in this
// frame.
void SceneManager::EndFrame() {
    FlushDestroys();
    ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad() {
    if (!m_PendingLoad) {
        return;
    }
    const std::string name = std::move(*m_PendingLoad);
    // Cleared before handlers and the builder run, so a LoadScene call made by either stays
    // pending for the next time.
    m_PendingLoad.reset();
    const std::vector<std::unique_ptr<GameObject>>& old = m_Active->Objects();
    std::vector<GameObject*> leaving;
    for (const auto& object : old) {
        leaving.push_back(object.get());
    }
    for (GameObject* object : leaving) {
        Destroy(*object);
    }
    // The old objects get their final calls while their scene is still the active one.
    FlushDestroys();
    m_Active = std::make_unique<Scene>(*this, name);
    NoteStructureChange();
    m_Active->m_Building = true;
    try {
        m_Builders.find(name)->second(*m_Active);
    } catch (const std::exception& error) {
        Log::Error("Building scene '" + name + "' failed: " + error.what());
    }
    m_Active->m_Building = false;
    // The builder may have kept some of its objects across loads already.
    for (Scene* scene : {m_Active.get(), m_Persistent.get()}) {
        for (GameObject* root : scene->Roots()) {
            root->SyncTree();
        }
    }
}

void SceneManager::Track(Component& component) {
    m_Components.push_back(&component);
    m_Unstarted.push_back(&component);
    const std::uint8_t hooks = component.FrameHooks();
    const FrameHook order[] = {FixedUpdateHook, UpdateHook, LateUpdateHook};
    for (std::size_t i = 0; i < m_Callers.size(); ++i) {
        if ((hooks & order[i]) != 0) {
            m_Callers[i].push_back(&component);
        }
    }
}

// Can be reached through the component's own destroy and through its object's, so m_Ended limits
// it to one run. Routines are stopped after OnDisable, which also catches those it starts, and
// OnDestroy goes only to components that were awoken.
void SceneManager::End(Component& component) {
    if (component.m_Ended) {
        return;
    }
    component.m_Ended = true;
    if (component.m_IsLive) {
        component.m_IsLive = false;
        component.OnDisable();
    }
    component.StopAllRoutines();
    if (component.m_Awoken) {
        component.OnDestroy();
    }
}

void SceneManager::FlushDestroys() {
    // Destroy calls made by OnDestroy handlers are carried out in the same pass.
    while (!m_PendingObjects.empty() || !m_PendingComponents.empty()) {
        // Taking the queues over first leaves room for new entries: if A's OnDestroy destroys B, B
        // lands in the emptied queue and the loop takes another turn.
        std::vector<Ref<Component>> components = std::move(m_PendingComponents);
        std::vector<Ref<GameObject>> objects = std::move(m_PendingObjects);
        m_PendingComponents.clear();
        m_PendingObjects.clear();
        for (const Ref<Component>& component : components) {
            if (Component* alive = component.Get()) {
                End(*alive);
            }
        }
        for (const Ref<GameObject>& object : objects) {
            if (GameObject* alive = object.Get()) {
                for (GameObject* part : Subtree(*alive)) {
                    // The size is read anew each time because a handler may add components to this
                    // object.
                    for (std::size_t i = 0; i < part->Components().size(); ++i) {
                        End(*part->Components()[i]);
                    }
                }
            }
        }
        // Whatever the handlers added below a dying object dies with it.
        for (const Ref<GameObject>& object : objects) {
            if (GameObject* alive = object.Get()) {
                MarkDestroyed(*alive);
            }
        }
        const auto destroying = [](const Component* c) { return c->m_Destroying; };
        // A component that a handler has just queued leaves the lists here too; its own End
        // follows in the next turn.
        std::erase_if(m_Components, destroying);
        std::erase_if(m_Unstarted, destroying);
        for (std::vector<Component*>& callers : m_Callers) {
            std::erase_if(callers, destroying);
        }
        NoteStructureChange();
        for (const Ref<Component>& component : components) {
            if (Component* alive = component.Get()) {
                auto& list = alive->GetGameObject().m_Components;
                std::erase_if(list, [&](const auto& held) { return held.get() == alive; });
            }
        }
        for (const Ref<GameObject>& object : objects) {
            if (GameObject* alive = object.Get()) {
                Free(*alive);
            }
        }
    }
}

// The tree is listed before any part is released, then cut from its parent, so that a surviving
// parent keeps no pointer to freed memory.
void SceneManager::Free(GameObject& root) {
    const std::vector<GameObject*> parts = Subtree(root);
    root.GetTransform().DetachFromParent();
    // Released in reverse, children before their parents.
    std::vector<std::unique_ptr<GameObject>> released;
    for (GameObject* part : parts) {
        released.push_back(part->GetScene().Release(*part));
    }
    // A vector's destructor promises no order, so the parts are popped one by one.
    while (!released.empty()) {
        released.pop_back();
    }
}

// Goes breadth first: a root with children A and B, and C under A, gives root, A, B, C. Free
// relies on parents preceding their children.
std::vector<GameObject*> SceneManager::Subtree(GameObject& root) const {
    std::vector<GameObject*> parts{&root};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const Transform* child : parts[i]->GetTransform().Children()) {
            parts.push_back(&child->GetGameObject());
        }
    }
    // Templates owned by a part go wherever the part goes.
    for (const auto& object : root.GetScene().Objects()) {
        if (object->m_TemplateOwner != nullptr &&
            std::find(parts.begin(), parts.end(), object->m_TemplateOwner) != parts.end()) {
            const std::size_t from = parts.size();
            parts.push_back(object.get());
            for (std::size_t i = from; i < parts.size(); ++i) {
                for (const Transform* child : parts[i]->GetTransform().Children()) {
                    parts.push_back(&child->GetGameObject());
                }
            }
        }
    }
    return parts;
}

} // namespace engine
