#include "game/Utils/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/Utils/UserPrefsManager.h"

namespace Utils {

bool GameSettings::IsWeb() {
    EnsureInitialized();
    return m_IsWeb;
}

std::string GameSettings::GetPlatformName() {
    return IsWeb() ? "web" : "mobile";
}

bool GameSettings::IsWithMusic() {
    EnsureInitialized();
    return m_IsWithMusic;
}

bool GameSettings::IsWithSounds() {
    EnsureInitialized();
    return m_IsWithSounds;
}

void GameSettings::SetMusicSettings(bool isOn) {
    m_IsWithMusic = isOn;
    UserPrefsManager::SetMusicSettings(isOn);
}

void GameSettings::SetSoundsSettings(bool isOn) {
    m_IsWithSounds = isOn;
    UserPrefsManager::SetSoundSettings(isOn);
}

bool GameSettings::ShapeIsWeb() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera != nullptr ? camera->Aspect() > 1.0f : IsWeb();
}

void GameSettings::DecideLayout() {
    EnsureInitialized();
    m_IsWeb = ShapeIsWeb();
}

void GameSettings::Reset() {
    m_IsWithSounds = false;
    m_IsWithMusic = false;
    m_IsInitialized = false;
    m_IsWeb = false;
}

void GameSettings::EnsureInitialized() {
    if (!m_IsInitialized) {
        InitializeSettings();
    }
}

void GameSettings::InitializeSettings() {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        // Asked before any scene has a camera: answer from the stored switches with the
        // mobile layout, and decide the layout again at the next question.
        engine::Log::Error("GameSettings: no main camera yet, the layout is decided later");
        m_IsWeb = false;
        m_IsWithMusic = UserPrefsManager::IsWithMusic();
        m_IsWithSounds = UserPrefsManager::IsWithSounds();
        return;
    }
    m_IsWeb = camera->Aspect() > 1.0f;
    m_IsWithMusic = UserPrefsManager::IsWithMusic();
    m_IsWithSounds = UserPrefsManager::IsWithSounds();
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    m_IsInitialized = true;
}

} // namespace Utils
