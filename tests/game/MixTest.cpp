// The mix stays clean: rapid fire over the music and the engine never reaches full scale, and a
// sound alone comes out at its own level. The channels are summed as the mixer does (each one
// scaled by its level and the headroom, then added with saturation by SDL), then limited.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Scenes/GameApp.h"
#include "game/Themes/AudioManager.h"

namespace {

using engine::AudioClip;
using engine::AudioLimiter;
using engine::AudioSystem;

constexpr const char* Themes[] = {"Pies", "Barriers", "Geometric", "Woods"};
constexpr int BlockFrames = 1024;

struct Voice {
    const Mix_Chunk* chunk;
    float level;
    bool loop;
    std::size_t at = 0;       // next sample of the chunk
    std::size_t startsIn = 0; // samples of the block stream before it starts
};

// Mixes the voices for `seconds`, starting a new `repeated` voice every `every` seconds, and
// hands every block to `limit` (or leaves it as summed). Returns the samples of the output.
class Mix {
  public:
    Mix(int rate, int channels) : m_Rate(rate), m_Channels(channels) {}

    void Add(Voice voice) { m_Voices.push_back(voice); }

    // `withHeadroom`: each voice at its level times the headroom, the sum limited; otherwise
    // each voice exactly at its level and the plain saturated sum.
    std::vector<std::int16_t> Render(double seconds, const Voice* repeated, double every,
                                     bool withHeadroom, AudioLimiter* limiter) {
        const auto total = static_cast<std::size_t>(seconds * m_Rate) * m_Channels;
        const auto period = static_cast<std::size_t>(every * m_Rate) * m_Channels;
        std::vector<std::int16_t> out;
        std::vector<std::int16_t> block, voiceSamples;
        for (std::size_t done = 0; done < total; done += block.size()) {
            block.assign(std::min<std::size_t>(BlockFrames * m_Channels, total - done), 0);
            for (std::size_t s = 0; repeated != nullptr && s < block.size(); ++s) {
                if ((done + s) % period == 0) {
                    Voice shot = *repeated;
                    shot.startsIn = s;
                    m_Voices.push_back(shot);
                }
            }
            for (Voice& voice : m_Voices) {
                MixVoice(voice, block, voiceSamples, withHeadroom);
            }
            std::erase_if(m_Voices, [](const Voice& v) { return !v.loop && v.at >= Length(v); });
            if (limiter != nullptr) {
                limiter->Process(block.data(), block.size());
            }
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

  private:
    static std::size_t Length(const Voice& voice) { return voice.chunk->alen / 2; }

    static void MixVoice(Voice& voice, std::vector<std::int16_t>& block,
                         std::vector<std::int16_t>& samples, bool withHeadroom) {
        const auto* data = reinterpret_cast<const std::int16_t*>(voice.chunk->abuf);
        samples.assign(block.size() - std::min(voice.startsIn, block.size()), 0);
        std::size_t n = 0;
        for (; n < samples.size() && (voice.loop || voice.at < Length(voice)); ++n) {
            samples[n] = data[voice.at % Length(voice)];
            ++voice.at;
        }
        if (withHeadroom) {
            AudioLimiter::ScaleVoice(samples.data(), n, voice.level);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                samples[i] = static_cast<std::int16_t>(std::lround(samples[i] * voice.level));
            }
        }
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(block.data() + voice.startsIn),
                           reinterpret_cast<const Uint8*>(samples.data()), AUDIO_S16SYS,
                           static_cast<Uint32>(n * 2), SDL_MIX_MAXVOLUME);
        voice.startsIn = 0;
    }

    int m_Rate, m_Channels;
    std::vector<Voice> m_Voices;
};

std::size_t AtFullScale(const std::vector<std::int16_t>& samples) {
    return static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(),
                                                  [](int s) { return s >= 32767 || s <= -32768; }));
}

class CleanMix : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ASSERT_TRUE(AudioSystem::Open(true));
        ASSERT_EQ(AudioSystem::OutputFormat().format, AUDIO_S16SYS);
    }
    void TearDown() override {
        AudioSystem::Close();
        engine::Log::SetEcho(true);
    }

    std::shared_ptr<AudioClip> Clip(const std::string& theme, const std::string& name) {
        auto clip = AudioClip::Load("audio/" + theme + "/" + name + ".wav");
        EXPECT_TRUE(clip && clip->Chunk() != nullptr) << theme << "/" << name;
        return clip;
    }

    int Rate() const { return AudioSystem::OutputFormat().frequency; }
    int Channels() const { return AudioSystem::OutputFormat().channels; }

    // The sound belongs to a run.
    engine::Engine m_Run;
};

TEST_F(CleanMix, TenShotsASecondForThirtySecondsOverTheMusicNeverReachFullScale) {
    constexpr float Music = Scenes::GameApp::MusicLevel, Effects = Scenes::GameApp::EffectsLevel;
    std::size_t clippedWithout = 0;
    for (const std::string theme : Themes) {
        const auto music = Clip(theme, "music"), engineLoop = Clip(theme, "engine"),
                   shot = Clip(theme, "shot");
        ASSERT_FALSE(HasFailure());
        const Voice shotVoice{shot->Chunk(), Effects, false};
        auto render = [&](bool clean, AudioLimiter* limiter) {
            Mix mix(Rate(), Channels());
            mix.Add({music->Chunk(), Music, true});
            mix.Add({engineLoop->Chunk(), Effects, true});
            return mix.Render(30, &shotVoice, 0.1, clean, limiter);
        };
        const std::size_t before = AtFullScale(render(false, nullptr));
        clippedWithout += before;
        std::printf("%s: %zu samples at full scale in 30 s without the limiter\n", theme.c_str(),
                    before);
        AudioLimiter limiter(Rate(), Channels());
        const std::vector<std::int16_t> after = render(true, &limiter);
        EXPECT_EQ(AtFullScale(after), 0u) << theme << " (" << before << " without the limiter)";
        EXPECT_EQ(limiter.SaturatedInput(), 0u) << theme << ": the sum had room before the limiter";
    }
    EXPECT_GT(clippedWithout, 0u) << "the plain sum of these sounds clips";
}

TEST_F(CleanMix, EachSoundAloneKeepsItsLevel) {
    constexpr const char* Sounds[] = {"shot",   "bounce",     "crack",     "crash",
                                      "spring", "siren",      "enemy_hit", "enemy_death",
                                      "engine", "enemy_loop", "music"};
    for (const std::string theme : Themes) {
        for (const std::string name : Sounds) {
            const auto clip = Clip(theme, name);
            ASSERT_FALSE(HasFailure());
            // The one-shot player plays at 0.8; the sources at their own level of 1.
            for (const float level : {1.0f, Themes::AudioManager::OneShotVolume}) {
                Mix plain(Rate(), Channels()), limited(Rate(), Channels());
                plain.Add({clip->Chunk(), level, false});
                limited.Add({clip->Chunk(), level, false});
                AudioLimiter limiter(Rate(), Channels());
                const double seconds = clip->Length() + 0.05;
                const auto expected = plain.Render(seconds, nullptr, 1, false, nullptr);
                const auto actual = limited.Render(seconds, nullptr, 1, true, &limiter);
                ASSERT_EQ(actual.size(), expected.size());
                int worst = 0;
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    worst = std::max(worst, std::abs(actual[i] - expected[i]));
                }
                // The headroom costs two bits on the way through: a few steps of 32768.
                EXPECT_LE(worst, 4) << theme << "/" << name << " at " << level;
            }
        }
    }
}

} // namespace
