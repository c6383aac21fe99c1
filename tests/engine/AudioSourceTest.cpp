/*
 * Checks how long an AudioSource counts as playing, measured in game frames, and how loud its
 * one-shots come out. The AudioSourceTest cases run once with the dummy device and once with none,
 * and expect the same answers from both. The volume test reads mixer channels and so needs a
 * device, which it opens and closes itself.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

namespace enginetest {
namespace {

using engine::AudioClip;
using engine::AudioSource;

std::shared_ptr<AudioClip> Silence(double seconds) {
    // At 8000 samples per second, 0.5 s is 4000 zeros.
    const std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.0f);
    return AudioClip::FromPcm("silence", samples, 8000);
}

class AudioSourceTest : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Runs with the dummy device, and with none at all (silent, clips still timed).
    AudioSourceTest() {
        if (GetParam()) {
            engine::AudioSystem::Open(true);
        }
    }
    // Runs for both parameters, so Close is also called when no device was opened.
    ~AudioSourceTest() override { engine::AudioSystem::Close(); }

    void Seconds(float seconds) { TheEngine().RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Member initialisers run before the constructor's body, so the source exists before the
    // device is opened.
    AudioSource& source = Active().CreateObject("Speaker").AddComponent<AudioSource>();
};

TEST_P(AudioSourceTest, IsPlayingForTheClipsLengthOnTheGameClock) {
    source.SetClip(Silence(0.5));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Seconds(0.45f);
    EXPECT_TRUE(source.IsPlaying());
    // The total is now 0.55 s, past the clip's 0.5 s.
    Seconds(0.1f);
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(true);
    source.Play();
    Seconds(3.0f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    source.SetVolume(0.5f);
    source.SetOutputGroup(engine::AudioMixer::Group("Effects"));
    source.PlayOneShot(Silence(1.0), 0.8f);
    Seconds(0.5f);
    source.PlayOneShot(Silence(1.0), 0.8f);
    // At 1.2 s the first sound has ended at 1.0, but the second began at 0.5 and lasts until 1.5.
    // The next 0.4 s pass that too.
    Seconds(0.7f);
    EXPECT_TRUE(source.IsPlaying()); // the second is still sounding
    Seconds(0.4f);
    EXPECT_FALSE(source.IsPlaying());

    // A null clip is accepted and starts nothing.
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceTest, DeactivatingTheObjectStopsItAndPlayOnAwakeRestarts) {
    source.SetClip(Silence(2.0));
    source.SetPlayOnAwake(true);
    source.Play();
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.GetGameObject().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Device, AudioSourceTest, ::testing::Bool(),
                         [](const auto& tested) { return tested.param ? "Dummy" : "None"; });

using AudioSourceVolume = EngineTest;

TEST_F(AudioSourceVolume, OneShotIsScaledBySourceAndGroup) {
    ASSERT_TRUE(engine::AudioSystem::Open(true));
    auto* effects = engine::AudioMixer::Group("Effects");
    effects->SetVolume(0.5f);
    auto& source = Active().CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetOutputGroup(effects);
    source.SetVolume(0.5f);
    source.PlayOneShot(Silence(1.0), 0.8f);
    float loudest = 0;
    // Passing -1 only asks for the number of channels. Taking the loudest avoids having to know
    // which channel the sound was given.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        loudest = std::max(loudest, engine::AudioSystem::ChannelLevel(channel));
    }
    // Source volume, one-shot scale and group volume multiply to 0.2.
    EXPECT_FLOAT_EQ(loudest, 0.5f * 0.8f * 0.5f);
    effects->SetVolume(1.0f);
    engine::AudioSystem::Close();
}

} // namespace
} // namespace enginetest
