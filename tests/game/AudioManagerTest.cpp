#include <algorithm>

#include "GameFixture.h"
#include "Themes/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace gametest {
namespace {

using Themes::AudioManager;

class OneShots : public GameTest {
  protected:
    std::shared_ptr<engine::AudioClip> Clip(const char* name) {
        const std::vector<float> half(4000, 0.0f);
        return engine::AudioClip::FromPcm(name, half, 8000);
    }
    engine::GameObject* Carrier() { return engine::FindObject("One shot sound"); }
};

TEST_F(OneShots, SilentAndCreateNothingWhileSoundsAreOff) {
    Boot();
    Utils::GameSettings::SetSoundsSettings(false);
    StartGame();
    AudioManager::PlayClip(Clip("bounce"), engine::AudioMixer::Group("Effects"));
    EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(OneShots, OneCarrierPlaysOverlappingClipsAndOutlivesTheirOwner) {
    StartGame();
    AudioManager::PlayClip(nullptr, engine::AudioMixer::Group("Effects"));
    EXPECT_EQ(Carrier(), nullptr) << "no clip, nothing to play";
    engine::GameObject& owner = Scenes().ActiveScene().CreateObject("Enemy");
    AudioManager::PlayClip(Clip("hit"), engine::AudioMixer::Group("Effects"));
    engine::Destroy(owner);
    AudioManager::PlayClip(Clip("death"), engine::AudioMixer::Group("Music"));
    Frames(2);
    ASSERT_NE(Carrier(), nullptr);
    const auto& objects = Scenes().ActiveScene().Objects();
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](const auto& object) { return object->Name() == "One shot sound"; }),
              1);
    auto* source = Carrier()->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->OutputGroup(), engine::AudioMixer::Group("Music")) << "the last routing wins";
    Frames(60);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(OneShots, ANewSceneGetsANewCarrier) {
    StartGame();
    AudioManager::PlayClip(Clip("bounce"), engine::AudioMixer::Group("Effects"));
    ASSERT_NE(Carrier(), nullptr);
    Controller().RestartGame();
    Frames(2);
    EXPECT_EQ(Carrier(), nullptr);
    AudioManager::PlayClip(Clip("bounce"), engine::AudioMixer::Group("Effects"));
    ASSERT_NE(Carrier(), nullptr);
    EXPECT_TRUE(Carrier()->GetComponent<engine::AudioSource>()->IsPlaying());
}

} // namespace
} // namespace gametest
