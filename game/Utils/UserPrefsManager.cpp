/*
 * Reads and writes the player's preferences through engine::PlayerPrefs, keeping no copy, so each
 * getter sees the latest stored value. Flags are stored as 1 or 0 and read as on when above 0.
 * Defaults, bounds and key names are applied here, so callers need not repeat them.
 */
#include "game/Utils/UserPrefsManager.h"

#include "engine/platform/PlayerPrefs.h"

#include <algorithm>
#include <cctype>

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
    // An absent score counts as 0, so a first score of 0 is not stored. With 120 stored, 120
    // changes nothing and 121 replaces it.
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

namespace {

// Board "web" and login "Player1" give "best_result_web:player1", so logins that differ only in
// the case of such letters share a result. The cast is needed because tolower is undefined for
// negative char values.
std::string BestResultName(const std::string& platform, const std::string& login) {
    std::string name = std::string(UserPrefsManager::BestResultKey) + platform + ":";
    for (const char c : login) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace

int UserPrefsManager::GetBestResult(const std::string& platform, const std::string& login) {
    return login.empty() ? -1 : PlayerPrefs::GetInt(BestResultName(platform, login), -1);
}

// Overwrites even a higher stored value, unlike SaveHighScore. Without a login nothing is stored,
// which matches the -1 GetBestResult returns then.
void UserPrefsManager::SaveBestResult(const std::string& platform, const std::string& login,
                                      int points) {
    if (!login.empty()) {
        PlayerPrefs::SetInt(BestResultName(platform, login), points);
    }
}

// Clamped on reading as well as on saving, so a stored 500 that came from elsewhere still reads as
// 200.
int UserPrefsManager::GetSteeringSensitivity() {
    return std::clamp(PlayerPrefs::GetInt(SteeringSensitivityKey, DefaultSensitivity),
                      MinSensitivity, MaxSensitivity);
}

void UserPrefsManager::SaveSteeringSensitivity(int percent) {
    PlayerPrefs::SetInt(SteeringSensitivityKey,
                        std::clamp(percent, MinSensitivity, MaxSensitivity));
}

// An absent key reads as false and, unlike in ReadFlag, is not written.
bool UserPrefsManager::HasShot() {
    return PlayerPrefs::GetInt(HasShotKey, 0) > 0;
}

void UserPrefsManager::SaveHasShot() {
    PlayerPrefs::SetInt(HasShotKey, 1);
}

bool UserPrefsManager::HasUsedSpring() {
    return PlayerPrefs::GetInt(HasUsedSpringKey, 0) > 0;
}

void UserPrefsManager::SaveHasUsedSpring() {
    PlayerPrefs::SetInt(HasUsedSpringKey, 1);
}

void UserPrefsManager::ShowHintsAgain() {
    PlayerPrefs::SetInt(HasShotKey, 0);
    PlayerPrefs::SetInt(HasUsedSpringKey, 0);
}

// The first read of an absent key also writes it, so later reads take the stored branch.
bool UserPrefsManager::ReadFlag(const char* key) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetInt(key, 0) > 0;
    }
    PlayerPrefs::SetInt(key, 1);
    return true;
}

} // namespace Utils
