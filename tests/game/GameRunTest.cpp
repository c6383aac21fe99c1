// What the game keeps for a run (the settings' answers, the boards fetched, the click's carrier
// and clip) ends with it: the next run of the app in the same process starts without any of it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/Themes/ClickSound.h"
#include "tests/game/GameFixture.h"

#include <memory>

namespace gametest {
namespace {

using Themes::ClickSound;
using Utils::GameSettings;
using Utils::LeaderboardCache;

class GameRuns : public GameTest {
  protected:
    // A run whose main camera has the window's shape; every widget click plays the click.
    void Run(int width, int height) {
        Boot(width, height);
        Scenes().ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
        const auto prepared = Scenes::GameApp::Prepare(TheEngine(), false);
        ASSERT_TRUE(prepared) << prepared.Error();
    }
    static void Click() {
        engine::GameObject& object =
            engine::Engine::Current().Scenes().ActiveScene().CreateObject("Button");
        object.AddComponent<engine::Button>().Press();
    }
    static engine::AudioSource* CarrierSource() {
        engine::GameObject* carrier = engine::FindObject(ClickSound::CarrierName);
        return carrier != nullptr ? carrier->GetComponent<engine::AudioSource>() : nullptr;
    }
};

TEST_F(GameRuns, ANewRunStartsWithoutThePreviousRunsSettingsBoardsAndClick) {
    Run(1280, 720);
    ASSERT_TRUE(GameSettings::IsWeb());
    LeaderboardCache::Store("web", {{"ann", 5}});
    Click();
    ASSERT_NE(CarrierSource(), nullptr);
    EXPECT_TRUE(CarrierSource()->IsPlaying());
    const std::weak_ptr<engine::AudioClip> firstClip =
        engine::AudioClip::Load(ClickSound::ClipFile);
    ASSERT_FALSE(firstClip.expired());

    Run(540, 960);
    EXPECT_TRUE(firstClip.expired()) << "the click's clip belongs to the run that loaded it";
    EXPECT_FALSE(GameSettings::IsWeb()) << "the layout is decided again from this run's camera";
    EXPECT_EQ(LeaderboardCache::Find("web"), nullptr);
    EXPECT_EQ(CarrierSource(), nullptr) << "no carrier before this run's first click";
    Click();
    ASSERT_NE(CarrierSource(), nullptr);
    EXPECT_TRUE(CarrierSource()->IsPlaying()) << "the click plays in the new run too";
}

} // namespace
} // namespace gametest
