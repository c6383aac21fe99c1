// The settings screen: switches start from the stored flags without writing them, every click
// writes through at once, the screen keeps its switches while hidden, and the flags reach the
// next game.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Player/KeySteering.h"
#include "game/Scenes/SettingsCanvasBuilder.h"
#include "game/UI/MenuScripts/SettingsMenu.h"
#include "game/UI/MenuScripts/SettingsSwitcher.h"
#include "game/Utils/UserPrefsManager.h"
#include "tests/game/GameFixture.h"

namespace {

using Utils::GameSettings;
using Utils::UserPrefsManager;

// Every helper below goes through m_Menu, so a test has to call Open before it uses any of them.
class SettingsScreen : public gametest::GameTest {
  protected:
    // The stored flags of an earlier run, then a fresh run with the screen built and shown.
    void Open(bool storedSounds, bool storedMusic) {
        // Stored values outlast a Boot, which is what lets the second Boot in this method start
        // from flags written during the first. They are written before that Boot so that the new
        // run finds them in place from its beginning.
        Boot(); // the earlier run
        engine::PlayerPrefs::SetInt(UserPrefsManager::IsWithSoundsKey, storedSounds ? 1 : 0);
        engine::PlayerPrefs::SetInt(UserPrefsManager::IsWithMusicKey, storedMusic ? 1 : 0);
        Boot();
        engine::GameObject& root = Scenes().ActiveScene().CreateObject("Root");
        m_Menu = &Scenes::SettingsCanvasBuilder::Build(Scenes().ActiveScene(), root, true);
        // The screen is activated only after it is built, and the frame that follows lets it take
        // up the stored flags before a test looks at it.
        Canvas().SetActive(true);
        Frames(1);
    }

    engine::GameObject& Canvas() { return m_Menu->GetGameObject(); }
    // The name is the row's object directly under the panel. The result of Find is used without a
    // check, so the name has to match a row that the builder makes.
    engine::GameObject& Row(const char* name) {
        return Canvas()
            .GetTransform()
            .Find(std::string("SafeAreaPanel/Panel/") + name)
            ->GetGameObject();
    }
    UI::SettingsSwitcher& Switcher(const char* name) {
        return *Row(name).GetComponent<UI::SettingsSwitcher>();
    }
    // The animator sits on the row's "Switch" child, while the switcher and the button sit on the
    // row itself.
    engine::Animator& SwitchAnimator(const char* name) {
        return *Row(name)
                    .GetTransform()
                    .Find("Switch")
                    ->GetGameObject()
                    .GetComponent<engine::Animator>();
    }
    // ScriptClick returns false when the button takes no click, as at the end of the steering
    // range, and that fails the test here. A failed ASSERT leaves just this helper, so the test
    // body carries on after it.
    void Click(const char* name) {
        ASSERT_TRUE(Row(name).GetComponent<engine::Button>()->ScriptClick());
    }

    // Null until Open has run; each Open points it at the screen of its own run.
    UI::SettingsMenu* m_Menu = nullptr;
};

TEST_F(SettingsScreen, FirstShowingShowsTheStoredFlagsAndWritesNothing) {
    Open(false, true);
    EXPECT_EQ(SwitchAnimator("SoundsSwitcher").CurrentStateName(), "Off");
    EXPECT_EQ(SwitchAnimator("MusicSwitcher").CurrentStateName(), "On")
        << "the first showing shows the stored state without sliding to it";
    // Counted from after the first showing, so told stays 0 as long as neither switch reports a
    // change over the 30 idle frames.
    int told = 0;
    for (const char* row : {"SoundsSwitcher", "MusicSwitcher"}) {
        Switcher(row).switcherDelegate += [&](bool) { ++told; };
    }
    // Stored flags another process might change under us stay as they are: nothing rewrites them.
    engine::PlayerPrefs::SetInt(UserPrefsManager::IsWithMusicKey, 7);
    // A click stores 1 or 0, so a 7 that is still there afterwards shows that the screen did not
    // write its own value over it.
    Frames(30);
    EXPECT_FALSE(Switcher("SoundsSwitcher").IsOn());
    EXPECT_TRUE(Switcher("MusicSwitcher").IsOn());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefsManager::IsWithMusicKey), 7);
    EXPECT_EQ(SwitchAnimator("SoundsSwitcher").CurrentStateName(), "Off");
    EXPECT_EQ(SwitchAnimator("MusicSwitcher").CurrentStateName(), "On");
}

TEST_F(SettingsScreen, EachClickFlipsTheRowAndWritesItThrough) {
    struct Step {
        const char* row;
        bool sounds, music;
    };
    Open(true, true);
    // Each step starts from the flags the step before it left, beginning with both on. Every step
    // flips one flag and keeps the other, so a row writing to the wrong key would show up at once;
    // the fourth step is back at the start.
    const std::vector<Step> steps{{"SoundsSwitcher", false, true},
                                  {"MusicSwitcher", false, false},
                                  {"SoundsSwitcher", true, false},
                                  {"MusicSwitcher", true, true}};
    for (const Step& s : steps) {
        Click(s.row);
        // The flags change with the click, but the switch slides, and its animator needs these
        // frames to arrive in the named state.
        Frames(30);
        EXPECT_EQ(GameSettings::IsWithSounds(), s.sounds) << s.row;
        EXPECT_EQ(GameSettings::IsWithMusic(), s.music) << s.row;
        EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefsManager::IsWithSoundsKey), s.sounds ? 1 : 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(UserPrefsManager::IsWithMusicKey), s.music ? 1 : 0);
        EXPECT_EQ(Switcher("SoundsSwitcher").IsOn(), s.sounds);
        EXPECT_EQ(Switcher("MusicSwitcher").IsOn(), s.music);
        // Only the clicked row has moved, so its own flag decides the expected state: after the
        // first step that is sounds, now false, and so "Off".
        EXPECT_EQ(SwitchAnimator(s.row).CurrentStateName(),
                  (std::string(s.row) == "SoundsSwitcher" ? s.sounds : s.music) ? "On" : "Off");
    }
}

TEST_F(SettingsScreen, BackHidesThenTellsAndReopeningKeepsTheSwitchesWithoutReplaying) {
    Open(true, false);
    Click("SoundsSwitcher");
    Frames(30);
    // Starts false and is set from inside the callback, so it ends up true only if the callback
    // ran and the canvas was already inactive by then.
    bool hiddenWhenTold = false;
    m_Menu->closerDelegate += [&] { hiddenWhenTold = !Canvas().ActiveSelf(); };
    ASSERT_TRUE(Canvas()
                    .GetTransform()
                    .Find("SafeAreaPanel/Panel/BackButton")
                    ->GetGameObject()
                    .GetComponent<engine::Button>()
                    ->ScriptClick());
    EXPECT_TRUE(hiddenWhenTold);
    Canvas().SetActive(true);
    // One frame is too short for a slide to play out. Finding the final states right after it
    // means the switches were not started over from a default state.
    Frames(1);
    EXPECT_FALSE(Switcher("SoundsSwitcher").IsOn());
    EXPECT_EQ(SwitchAnimator("SoundsSwitcher").CurrentStateName(), "Off");
    EXPECT_EQ(SwitchAnimator("MusicSwitcher").CurrentStateName(), "Off");
}

TEST_F(SettingsScreen, MusicSwitchedOffSilencesTheNextGameAndLastsIntoTheNextRun) {
    Open(true, true);
    // Both flags are turned off because the two sources checked below follow different ones: the
    // music on the controller object, and the engine sound on the car, which obeys the sounds
    // flag.
    Click("MusicSwitcher");
    Click("SoundsSwitcher");
    Boot(); // the next run reads what was stored
    StartGame();
    Frames(1);
    EXPECT_FALSE(
        engine::FindObject("GameController")->GetComponent<engine::AudioSource>()->IsPlaying());
    EXPECT_FALSE(Car().GetGameObject().GetComponent<engine::AudioSource>()->IsPlaying())
        << "the engine sound is an effect";
}

// The hints row starts on while the hints have something left to teach; switching it on again
// after they were learnt brings them back, switching it off takes them as learnt.
TEST_F(SettingsScreen, TheHintsRowBringsTheHintsBackOrPutsThemAway) {
    Boot(); // the run that learnt shooting
    // Just one of the two lessons is stored as learnt. This is the mixed case, and one lesson
    // still open is enough for the row to start on.
    UserPrefsManager::SaveHasShot();
    Open(true, true);
    EXPECT_TRUE(Switcher("HintsSwitcher").IsOn()) << "the spring is still to learn";
    // Starting from on, this click switches the row off and marks both lessons as learnt, the
    // spring included; the second click clears both, the shot included.
    Click("HintsSwitcher");
    EXPECT_TRUE(UserPrefsManager::HasShot());
    EXPECT_TRUE(UserPrefsManager::HasUsedSpring());
    Click("HintsSwitcher");
    EXPECT_FALSE(UserPrefsManager::HasShot());
    EXPECT_FALSE(UserPrefsManager::HasUsedSpring());
}

// The steering row steps the stored sensitivity within its bounds, and the next game's keys
// follow it: twice the sensitivity, twice the key tilt.
TEST_F(SettingsScreen, SteeringStepsTheSensitivityWithinItsBounds) {
    Open(true, true);
    // Hands back the result of the click instead of asserting it, so the loops may press on at a
    // limit where the button refuses, and the top of the range can be tested for exactly that
    // refusal.
    auto press = [&](const char* button) {
        return Row("SteeringRow")
            .GetTransform()
            .Find(button)
            ->GetGameObject()
            .GetComponent<engine::Button>()
            ->ScriptClick();
    };
    auto shown = [&] {
        return Row("SteeringRow")
            .GetTransform()
            .Find("Value")
            ->GetGameObject()
            .GetComponent<engine::Text>()
            ->GetText();
    };
    EXPECT_EQ(shown(), "100%");
    // Four presses lead from the initial 100% to the upper bound of 200%. The label is read
    // without running a frame in between, so it has to change within the click itself.
    for (int i = 0; i < 4; ++i) {
        press("MoreButton");
    }
    EXPECT_EQ(shown(), "200%");
    EXPECT_FALSE(press("MoreButton")) << "at the top the plus button is off";
    EXPECT_EQ(UserPrefsManager::GetSteeringSensitivity(), 200);
    // The last argument is the sensitivity in percent, and the scale grows in proportion to it;
    // view width and units per g are the same on both sides, so the factor 2 comes from 200
    // against 100 alone.
    EXPECT_FLOAT_EQ(Player::KeySteering::FitScale(6, 30, 200),
                    2 * Player::KeySteering::FitScale(6, 30, 100));
    // The way down from 200% to 50% takes at most eight presses; any press past the lower bound
    // must leave the value where it is.
    for (int i = 0; i < 8; ++i) {
        press("LessButton");
    }
    EXPECT_EQ(shown(), "50%");
    EXPECT_EQ(UserPrefsManager::GetSteeringSensitivity(), UserPrefsManager::MinSensitivity);
}

} // namespace
