// The static facades' forwards to the current run: the scene operations of Objects.h, the
// gravity of Physics2D and the UI event system. Only here and in engine/app/ does the engine
// ask for the current run; everything else is handed its services (a component through its
// scene, the scene through its manager).
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {

SceneManager& CurrentScenes() {
    return Engine::Current().Scenes();
}

GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation,
                        Transform* parent) {
    return CurrentScenes().Instantiate(original, position, rotation, parent);
}

void Destroy(GameObject& object) {
    CurrentScenes().Destroy(object);
}

void Destroy(Component& component) {
    CurrentScenes().Destroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
    CurrentScenes().DontDestroyOnLoad(object);
}

GameObject* FindObject(std::string_view path) {
    return CurrentScenes().FindObject(path);
}

Vector2 Physics2D::Gravity() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return DefaultGravity;
    }
    const b2Vec2 gravity = engine->Physics().World().GetGravity();
    return {gravity.x, gravity.y};
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->Physics().World().SetGravity({gravity.x, gravity.y});
    }
}

EventSystem& EventSystem::Current() {
    return Engine::Current().Ui();
}

} // namespace engine
