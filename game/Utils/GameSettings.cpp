/*
 * Answers from a state object held in the current run's locals. The getters go through
 * Initialized(), which fills that state from the stored switches and the main camera, and repeats
 * this until a camera has been found. The setters bypass it and write both the state and the
 * stored switch.
 */
#include "game/Utils/GameSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/Utils/UserPrefsManager.h"

namespace Utils {

bool GameSettings::IsWeb() {
    return Initialized().isWeb;
}

std::string GameSettings::GetPlatformName() {
    return IsWeb() ? "web" : "mobile";
}

bool GameSettings::IsWithMusic() {
    return Initialized().isWithMusic;
}

bool GameSettings::IsWithSounds() {
    return Initialized().isWithSounds;
}

// Both writes are needed: if the run is not initialised yet, InitializeSettings later overwrites
// the flag with the stored switch.
void GameSettings::SetMusicSettings(bool isOn) {
    Current().isWithMusic = isOn;
    UserPrefsManager::SetMusicSettings(isOn);
}

void GameSettings::SetSoundsSettings(bool isOn) {
    Current().isWithSounds = isOn;
    UserPrefsManager::SetSoundSettings(isOn);
}

bool GameSettings::ShapeIsWeb() {
    const engine::Camera* camera = engine::Camera::Main();
    // A square window, aspect 1.0, counts as mobile.
    return camera != nullptr ? camera->Aspect() > 1.0f : IsWeb();
}

void GameSettings::DecideLayout() {
    State& state = Initialized();
    state.isWeb = ShapeIsWeb();
}

GameSettings::State& GameSettings::Current() {
    return engine::Engine::Current().Locals().Get<State>();
}

GameSettings::State& GameSettings::Initialized() {
    State& state = Current();
    if (!state.isInitialized) {
        InitializeSettings(state);
    }
    return state;
}

void GameSettings::InitializeSettings(State& state) {
    state.isWithMusic = UserPrefsManager::IsWithMusic();
    state.isWithSounds = UserPrefsManager::IsWithSounds();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        // Asked before any scene has a camera: answer from the stored switches with the
        // mobile layout, and decide the layout again at the next question.
        engine::Log::Error("GameSettings: no main camera yet, the layout is decided later");
        // Returning with isInitialized still false is what makes the next question try again.
        state.isWeb = false;
        return;
    }
    state.isWeb = camera->Aspect() > 1.0f;
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    // Set last, once the camera has settled the layout.
    state.isInitialized = true;
}

} // namespace Utils
