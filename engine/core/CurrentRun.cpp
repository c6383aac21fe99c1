// The static facades' forwards to the current run: the scene operations of Objects.h, the
// gravity of Physics2D, the run's data folder for Paths, the UI event system, the HTTP client and
// the states behind Time, Random, Screen, Input, AudioSystem and PlayerPrefs, and what other parts
// keep for the run. Only here and in engine/app/ does the engine ask for the current run;
// everything else is handed its services (a component through its scene, the scene through its
// manager).
#include "engine/audio/AudioState.h"
#include "engine/core/Engine.h"
#include "engine/core/RandomState.h"
#include "engine/core/TimeState.h"
#include "engine/input/InputState.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefsState.h"
#include "engine/render/ScreenState.h"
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

HttpClient& HttpClient::Current() {
    return Engine::Current().Http();
}

TimeState& CurrentTime() {
    return Engine::Current().Clock();
}

RandomState& CurrentRandom() {
    return Engine::Current().RandomSource();
}

ScreenState& CurrentScreen() {
    return Engine::Current().Display();
}

InputState& CurrentInput() {
    return Engine::Current().Devices();
}

AudioState& CurrentAudio() {
    return Engine::Current().Sound();
}

PlayerPrefsState& CurrentPlayerPrefs() {
    return Engine::Current().Preferences();
}

std::filesystem::path CurrentRunFolder() {
    const Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? engine->GetOptions().dataFolder : std::filesystem::path();
}

RunLocals& CurrentRunLocals() {
    return Engine::Current().Locals();
}

} // namespace engine
