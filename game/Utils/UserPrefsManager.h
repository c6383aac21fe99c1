// The one place that knows the preference keys of the sound switches, the local high score,
// the user name, the steering sensitivity and the first-play hints, and how each is stored.
#pragma once

#include <string>
#include <string_view>

namespace Utils {

class UserPrefsManager {
  public:
    static constexpr const char* HighScoreKey = "user_high_score";
    static constexpr const char* UserNameKey = "user_name";
    static constexpr const char* IsWithMusicKey = "is_with_music";
    static constexpr const char* IsWithSoundsKey = "is_with_sounds";
    static constexpr const char* SteeringSensitivityKey = "steering_sensitivity";
    static constexpr const char* HasShotKey = "has_shot";
    static constexpr const char* HasUsedSpringKey = "has_used_spring";
    // Followed by the board's name, ':' and the account's login in lower case.
    static constexpr std::string_view BestResultKey = "best_result_";

    // Steering sensitivity in percent of the normal one, for the keys and the stick.
    static constexpr int MinSensitivity = 50, MaxSensitivity = 200, DefaultSensitivity = 100;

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

    // The best result of the account `login` on a board ("mobile" or "web") as the server last
    // reported it; -1 when none is known. Kept per account: one device may serve several.
    static int GetBestResult(const std::string& platform, const std::string& login);
    static void SaveBestResult(const std::string& platform, const std::string& login, int points);

    // The stored sensitivity, kept within its bounds; the default when absent.
    static int GetSteeringSensitivity();
    static void SaveSteeringSensitivity(int percent);

    // What the first-play hints wait for: the player has shot once, and bounced on a spring
    // once. Showing the hints again forgets both.
    static bool HasShot();
    static void SaveHasShot();
    static bool HasUsedSpring();
    static void SaveHasUsedSpring();
    static void ShowHintsAgain();

  private:
    static bool ReadFlag(const char* key);
};

} // namespace Utils
