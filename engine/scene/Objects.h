// The scene-wide operations of the current run as free functions: cloning, destroying, keeping
// objects across scene loads and finding objects. Thin forwards to the run's scene manager
// (engine/core/CurrentRun.cpp).
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <string_view>
#include <vector>

namespace engine {

// A clone of the object with its children, components and their field values, placed at a
// world position and rotation, under the parent or at the root of the active scene. The
// clone's components run Awake and OnEnable now; the original's are not run again.
GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation = 0.0f,
                        Transform* parent = nullptr);
// Destroyed at the end of the frame: OnDisable and OnDestroy run then; from now on the
// object's components get no frame calls.
void Destroy(GameObject& object);
void Destroy(Component& component);
// The object's root (with its children and owned templates) survives scene loads.
void DontDestroyOnLoad(GameObject& object);
// The first object of that name in the open scenes (an active one preferred), then the
// children along the rest of the path: "GameUICanvas/SafeArea/PauseButton".
GameObject* FindObject(std::string_view path);

// The current run's scenes.
SceneManager& CurrentScenes();

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return CurrentScenes().FindObjectsOfType<T>(includeInactive);
}

} // namespace engine
