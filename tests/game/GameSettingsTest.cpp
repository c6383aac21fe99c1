/*
 * Checks the stored switches, the layout choice and the player's saved values against the
 * preferences behind them. Calling Run again within a test acts as a restart: the engine and the
 * settings' answers are new, while the preferences folder stays. Settings are set up once per run,
 * at the first question, so the order of questions, setters and direct preference writes matters
 * in these tests.
 */
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using engine::PlayerPrefs;
using Utils::GameSettings;
using Utils::UserPrefsManager;

class Settings : public GameTest {
  protected:
    // A run of the app whose main camera has the window's aspect ratio.
    void Run(int width = 540, int height = 960) {
        Boot(width, height);
        Scenes().ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
    }
};

TEST_F(Settings, FreshInstallSwitchesAreOnAndStoredButNoHighScore) {
    Run();
    EXPECT_TRUE(GameSettings::IsWithMusic());
    EXPECT_TRUE(GameSettings::IsWithSounds());
    // The fallback of -9 tells a stored 1 from a missing key, which shows that the default was
    // really written.
    EXPECT_EQ(PlayerPrefs::GetInt("is_with_music", -9), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("is_with_sounds", -9), 1);
    EXPECT_EQ(UserPrefsManager::GetHighUserScore(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("user_high_score"));
    EXPECT_EQ(UserPrefsManager::GetUserName(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("user_name"));
}

TEST_F(Settings, LayoutIsWebOnlyForAWiderThanTallView) {
    struct Case {
        int width, height;
        const char* platform;
    };
    // A square view counts as mobile, and one extra pixel of width in 10001 by 10000 is enough for
    // web.
    for (const Case& c : {Case{1000, 1000, "mobile"}, Case{10001, 10000, "web"},
                          Case{540, 960, "mobile"}, Case{1280, 720, "web"}}) {
        // The layout is decided once per run, so each size needs a run of its own.
        Run(c.width, c.height);
        EXPECT_EQ(GameSettings::GetPlatformName(), c.platform) << c.width << "x" << c.height;
        EXPECT_EQ(GameSettings::IsWeb(), std::string(c.platform) == "web");
    }
}

TEST_F(Settings, InitialisationKeepsTheScreenAwakeAndLeavesTheRunsFrameRate) {
    Run();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60); // the run's, set when it started
    // A value other than NeverSleep, so the check shows that the first question changed it.
    engine::Screen::SetSleepTimeout(30);
    GameSettings::IsWeb();
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    // Set again after the set-up is done: the next question must leave it at 30.
    engine::Screen::SetSleepTimeout(30);
    GameSettings::IsWithMusic(); // initialised once per run
    EXPECT_EQ(engine::Screen::SleepTimeout(), 30);
}

TEST_F(Settings, SwitchesSurviveARestartAndSettersNeedNoInitialisation) {
    Run();
    // The set-up that the next question triggers must not put the default back over this value.
    GameSettings::SetSoundsSettings(false); // before any question
    EXPECT_FALSE(GameSettings::IsWithSounds());
    GameSettings::SetMusicSettings(false);
    Run();
    EXPECT_FALSE(GameSettings::IsWithMusic());
    EXPECT_FALSE(GameSettings::IsWithSounds());
    EXPECT_EQ(PlayerPrefs::GetInt("is_with_music", -9), 0);
}

TEST_F(Settings, StoredFlagsAboveZeroAreOn) {
    for (const auto& [stored, on] : {std::pair{5, true}, {1, true}, {0, false}, {-1, false}}) {
        Run();
        // Written behind the settings' back, before this run's first question reads it.
        PlayerPrefs::SetInt("is_with_sounds", stored);
        EXPECT_EQ(GameSettings::IsWithSounds(), on) << stored;
        EXPECT_EQ(PlayerPrefs::GetInt("is_with_sounds", -9), stored) << "a read never rewrites";
    }
}

TEST_F(Settings, HighScoreOnlyGrows) {
    Run();
    // A score of zero is no record, so not even the key is created.
    UserPrefsManager::SaveHighScore(0);
    EXPECT_FALSE(PlayerPrefs::HasKey("user_high_score"));
    UserPrefsManager::SaveHighScore(120);
    EXPECT_EQ(UserPrefsManager::GetHighUserScore(), 120);
    UserPrefsManager::SaveHighScore(120);
    UserPrefsManager::SaveHighScore(80);
    EXPECT_EQ(UserPrefsManager::GetHighUserScore(), 120);
    UserPrefsManager::SaveHighScore(121);
    EXPECT_EQ(UserPrefsManager::GetHighUserScore(), 121);
}

TEST_F(Settings, UserNameIsStoredAsText) {
    Run();
    UserPrefsManager::SaveUserName("zarvo driver");
    Run();
    EXPECT_EQ(UserPrefsManager::GetUserName(), "zarvo driver");
}

} // namespace
} // namespace gametest
