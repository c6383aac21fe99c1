/*
 * Checks how one-shot sounds are played and that the sound setting silences them. The first tests
 * hand short clips to the audio manager and look in the active scene for the single object that
 * carries them. The last one plays a scripted game twice, with sounds off and on, and inspects the
 * audio sources after every frame. Both fixtures build on the game fixture, which boots the game,
 * starts it and runs its frames.
 */
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "game/Themes/AudioManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Themes::AudioManager;

class OneShots : public GameTest {
  protected:
    // 4000 samples at 8000 per second make a clip of half a second; its samples are all zero,
    // since only the playing state matters.
    std::shared_ptr<engine::AudioClip> Clip(const char* name) {
        const std::vector<float> half(4000, 0.0f);
        return engine::AudioClip::FromPcm(name, half, 8000);
    }
    // Looks the object up by name on each call and gives null when there is none, so a test always
    // sees the present state.
    engine::GameObject* Carrier() { return engine::FindObject("One shot sound"); }
};

TEST_F(OneShots, SilentAndCreateNothingWhileSoundsAreOff) {
    Boot();
    // Set between booting and starting, so the game begins with sounds already off.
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
    // This pointer is used again 60 frames later, which relies on the carrier staying in the scene
    // after its clips have ended.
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
    // The old carrier went with its scene, so the next PlayClip must make a new one instead of
    // using the one it had.
    EXPECT_EQ(Carrier(), nullptr);
    AudioManager::PlayClip(Clip("bounce"), engine::AudioMixer::Group("Effects"));
    ASSERT_NE(Carrier(), nullptr);
    EXPECT_TRUE(Carrier()->GetComponent<engine::AudioSource>()->IsPlaying());
}

// A whole game with the level, shots and the end: with sounds off nothing routed to the
// effects ever sounds, whichever object would play it; with sounds on the same game is heard.
class EffectsSwitch : public GameTest {
  protected:
    EffectsSwitch() { DriveInput(input); }

    // Frames in which some effect other than the car's engine sounded.
    int PlayAGame(bool sounds) {
        Boot();
        Utils::GameSettings::SetSoundsSettings(sounds);
        StartGame(true);
        const engine::AudioMixerGroup* effects = engine::AudioMixer::Group("Effects");
        int heard = 0;
        for (int frame = 0; frame < 20 * FrameRate; ++frame) {
            // Steers one way for 4 seconds and then the other: whole-number division makes the
            // first factor 0 for seconds 0 to 4, 1 for 4 to 8, and so on.
            input.SetTilt(frame / (4 * FrameRate) % 2 == 0 ? 0.3f : -0.3f);
            if (frame % 40 == 0) {
                input.Tap({270, 800}); // a shot
            }
            Frames(1);
            // Looked up afresh each frame, because the player may be gone once the game has ended.
            const engine::AudioSource* engineSound =
                Controller().player ? Car().GetGameObject().GetComponent<engine::AudioSource>()
                                    : nullptr;
            bool other = false;
            for (const engine::AudioSource* source :
                 engine::FindObjectsOfType<engine::AudioSource>()) {
                if (source->OutputGroup() != effects || !source->IsPlaying()) {
                    continue;
                }
                // With sounds off even the car's engine counts as a failure here; it is left out
                // only of the tally of frames heard.
                EXPECT_TRUE(sounds) << "an effect sounds with sounds off, frame " << frame << " on "
                                    << source->GetGameObject().Name();
                other = other || source != engineSound;
            }
            heard += other ? 1 : 0;
        }
        return heard;
    }

    engine::InputSource input;
};

TEST_F(EffectsSwitch, SoundsOffSilencesEveryEffectOfAGame) {
    EXPECT_EQ(PlayAGame(false), 0);
    EXPECT_GT(PlayAGame(true), 0) << "the same game has effects to silence";
}

} // namespace
} // namespace gametest
