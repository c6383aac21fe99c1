#include "game/Utils/UserPrefsManager.h"

#include "engine/platform/PlayerPrefs.h"

namespace Utils {

using engine::PlayerPrefs;

void UserPrefsManager::SetMusicSettings(bool isOn) {
    PlayerPrefs::SetInt(IsWithMusicKey, isOn ? 1 : 0);
}

bool UserPrefsManager::IsWithMusic() {
    return ReadFlag(IsWithMusicKey);
}

void UserPrefsManager::SetSoundSettings(bool isOn) {
    PlayerPrefs::SetInt(IsWithSoundsKey, isOn ? 1 : 0);
}

bool UserPrefsManager::IsWithSounds() {
    return ReadFlag(IsWithSoundsKey);
}

int UserPrefsManager::GetHighUserScore() {
    return PlayerPrefs::HasKey(HighScoreKey) ? PlayerPrefs::GetInt(HighScoreKey, 0) : 0;
}

void UserPrefsManager::SaveHighScore(int score) {
    if (GetHighUserScore() < score) {
        PlayerPrefs::SetInt(HighScoreKey, score);
    }
}

std::string UserPrefsManager::GetUserName() {
    return PlayerPrefs::HasKey(UserNameKey) ? PlayerPrefs::GetString(UserNameKey, "") : "";
}

void UserPrefsManager::SaveUserName(const std::string& name) {
    PlayerPrefs::SetString(UserNameKey, name);
}

bool UserPrefsManager::ReadFlag(const char* key) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetInt(key, 0) > 0;
    }
    PlayerPrefs::SetInt(key, 1);
    return true;
}

} // namespace Utils
