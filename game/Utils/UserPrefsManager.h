// The one place that knows the preference keys of the sound switches, the local high score
// and the user name, and how each is stored.
#pragma once

#include <string>

namespace Utils {

class UserPrefsManager {
  public:
    static constexpr const char* HighScoreKey = "user_high_score";
    static constexpr const char* UserNameKey = "user_name";
    static constexpr const char* IsWithMusicKey = "is_with_music";
    static constexpr const char* IsWithSoundsKey = "is_with_sounds";

    static void SetMusicSettings(bool isOn);
    // On when the stored value is above 0; an absent key reads as on and is stored as 1.
    static bool IsWithMusic();
    static void SetSoundSettings(bool isOn);
    static bool IsWithSounds();

    static int GetHighUserScore();
    // Keeps the best score: stores `score` only when it beats the stored one.
    static void SaveHighScore(int score);

    static std::string GetUserName();
    static void SaveUserName(const std::string& name);

  private:
    static bool ReadFlag(const char* key);
};

} // namespace Utils
