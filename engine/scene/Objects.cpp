/*
 * Engine::Current() is asked afresh on every call, so no manager is held here between runs, and
 * results come back just as the manager gives them.
 */
#include "engine/scene/Objects.h"

namespace engine {

GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation,
                        Transform* parent) {
    return Engine::Current().Scenes().Instantiate(original, position, rotation, parent);
}

void Destroy(GameObject& object) {
    Engine::Current().Scenes().Destroy(object);
}

void Destroy(Component& component) {
    Engine::Current().Scenes().Destroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
    Engine::Current().Scenes().DontDestroyOnLoad(object);
}

GameObject* FindObject(std::string_view path) {
    return Engine::Current().Scenes().FindObject(path);
}

} // namespace engine
