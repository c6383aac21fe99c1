// Keeps the open scenes (the active one and the one holding objects kept across loads),
// the builders registered by scene name, and every live component in creation order. It
// carries out deferred destroys and scene loads at the end of the frame.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CloneContext;
class PhysicsWorld2D;
class RoutineScheduler;

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    // The run's services the scenes' components use: routines and the physics world.
    SceneManager(RoutineScheduler& routines, PhysicsWorld2D& physics);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, Builder builder);
    // Replaces the active scene at the end of this frame (or at the start of the next one
    // when called between frames). False, logged, for a name never registered.
    bool LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return m_Active->Name(); }
    Scene& ActiveScene() { return *m_Active; }
    RoutineScheduler& Routines() const { return *m_Routines; }
    PhysicsWorld2D& Physics() const { return *m_Physics; }
    // Holds the objects kept across scene loads.
    Scene& PersistentScene() { return *m_Persistent; }
    bool HasPendingLoad() const { return m_PendingLoad.has_value(); }

    GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation,
                            Transform* parent);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) const;
    GameObject* FindObject(std::string_view path) const;

    // Steps of the frame, run by the engine.
    void RunStarts();
    // One of the frame hooks on every live, started component that overrides it.
    void Call(FrameHook hook);
    void DispatchPause(bool paused);
    void EndFrame();
    void ApplyPendingLoad();

    void Track(Component& component);
    // While held, components of new or changed objects wait for their lifecycle calls.
    bool IsSyncHeld() const { return m_SyncHold > 0; }
    std::size_t LiveComponentCount() const { return m_Components.size(); }
    // Called on every change that can change what FindObjectsOfType finds: objects made,
    // freed, moved between scenes, (de)activated or reparented; components added or removed.
    void NoteStructureChange();
    // Every object of the open scenes (templates and destroyed objects left out).
    template <class F> void ForEachOpenObject(F&& visit) const;

  private:
    GameObject& CloneTree(const GameObject& original, Scene& scene, bool asTemplate,
                          CloneContext& context);
    void MarkDestroyed(GameObject& object);
    void End(Component& component);
    void FlushDestroys();
    void Free(GameObject& root);
    std::vector<GameObject*> Subtree(GameObject& root) const;

    std::map<std::string, Builder, std::less<>> m_Builders;
    std::unique_ptr<Scene> m_Active;
    std::unique_ptr<Scene> m_Persistent;
    std::vector<Component*> m_Components;
    // In creation order: those that have not had Start yet, and per frame hook those whose
    // class overrides it.
    std::vector<Component*> m_Unstarted;
    std::array<std::vector<Component*>, 3> m_Callers;
    std::vector<Ref<GameObject>> m_PendingObjects;
    std::vector<Ref<Component>> m_PendingComponents;
    std::optional<std::string> m_PendingLoad;
    int m_SyncHold = 0;
    // Unique across all scene managers of the process: a found list kept with a stamp is
    // valid exactly while the stamp is current.
    RoutineScheduler* m_Routines;
    PhysicsWorld2D* m_Physics;
    std::uint64_t m_Stamp;
};

template <class F> void SceneManager::ForEachOpenObject(F&& visit) const {
    for (const Scene* scene : {m_Active.get(), m_Persistent.get()}) {
        for (const auto& object : scene->Objects()) {
            if (!object->IsTemplate() && !object->IsDestroyed()) {
                visit(*object);
            }
        }
    }
}

template <class T> std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    // Games ask every frame while the scene rarely changes: the last answer is kept.
    struct Kept {
        std::uint64_t stamp = 0;
        std::vector<T*> found;
    };
    thread_local std::array<Kept, 2> kept;
    Kept& last = kept[includeInactive ? 1 : 0];
    if (last.stamp == m_Stamp) {
        return last.found;
    }
    std::vector<T*>& found = last.found;
    found.clear();
    ForEachOpenObject([&](const GameObject& object) {
        // Whether the object is active is asked only of objects that have a T.
        bool admitted = includeInactive;
        for (const auto& component : object.Components()) {
            if (T* typed = ComponentCast<T>(component.get())) {
                if (!admitted && !object.ActiveInHierarchy()) {
                    return;
                }
                admitted = true;
                found.push_back(typed);
            }
        }
    });
    last.stamp = m_Stamp;
    return found;
}

} // namespace engine
