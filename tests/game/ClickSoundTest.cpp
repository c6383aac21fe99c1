// Every widget click is heard, on a carrier that outlives the scene the click changes; with
// sounds off, or on a widget that only catches taps, nothing plays.
#include "game/Themes/ClickSound.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Themes::ClickSound;

class ClickSounds : public GameTest {
  protected:
    engine::GameObject* Carrier() { return engine::FindObject(ClickSound::CarrierName); }
    engine::Button& NewButton() {
        return Scenes().ActiveScene().CreateObject("Button").AddComponent<engine::Button>();
    }
};

TEST_F(ClickSounds, ButtonsAndTogglesClickOnACarrierThatOutlivesTheScene) {
    StartGame();
    int clicked = 0;
    NewButton().onClick += [&clicked] { ++clicked; };
    engine::FindObject("Button")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(clicked, 1);
    ASSERT_NE(Carrier(), nullptr);
    auto* source = Carrier()->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->IsPlaying());

    Scenes().ActiveScene().CreateObject("Toggle").AddComponent<engine::Toggle>().ScriptClick();
    Controller().RestartGame(); // the click of a button that loads a scene
    Frames(2);
    ASSERT_NE(Carrier(), nullptr) << "the carrier survives the load";
    EXPECT_EQ(Carrier()->GetComponent<engine::AudioSource>(), source);
    Frames(30);
    EXPECT_FALSE(source->IsPlaying()) << "a click is short";
}

TEST_F(ClickSounds, SilentWhileSoundsAreOffAndOnTapCatchers) {
    Boot();
    Utils::GameSettings::SetSoundsSettings(false);
    StartGame();
    NewButton().Press();
    EXPECT_EQ(Carrier(), nullptr);

    Utils::GameSettings::SetSoundsSettings(true);
    int caught = 0;
    engine::Button& shield = NewButton();
    shield.SetClickFeedback(false);
    shield.onClick += [&caught] { ++caught; };
    shield.Press();
    EXPECT_EQ(caught, 1) << "the widget still works";
    EXPECT_EQ(Carrier(), nullptr);
}

} // namespace
} // namespace gametest
