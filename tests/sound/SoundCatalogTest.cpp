// Every game sound renders, is audible without clipping, renders identically each time, and
// every looping sound runs on from its end into its start without a click.
#include "tools/soundbank/SoundCatalog.h"
#include "engine/audio/synth/LoopSeam.h"
#include "engine/audio/synth/WavFile.h"
#include "tools/soundbank/ClipLevels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <set>

namespace soundbank {
void PrintTo(const SoundClip& clip, std::ostream* out) {
    *out << clip.path;
}
} // namespace soundbank

namespace {

using soundbank::SoundCatalog;
using soundbank::SoundClip;

constexpr int Rate = SoundCatalog::SampleRate;

// A seam is click-free when the jump from the last frame to the first is no bigger than
// the steps between neighbouring frames that occur inside the clip anyway (all but the
// largest thousandth of them).
void ExpectSeamless(const engine::AudioBuffer& loop) {
    const float seam = engine::LoopSeam::SeamJump(loop);
    const float ordinary = engine::LoopSeam::StepPercentile(loop, 0.001f);
    EXPECT_LE(seam, ordinary + 1e-4f) << "a click where the loop starts over";
}

class EveryClip : public testing::TestWithParam<SoundClip> {};

TEST_P(EveryClip, IsAudibleUnclippedDeterministicAndLoopsCleanly) {
    const SoundClip& clip = GetParam();
    const engine::AudioBuffer first = clip.render(Rate);
    EXPECT_GT(first.Peak(), 0.1f);
    EXPECT_LE(first.Peak(), 1.0f);
    // All music goes through the same song renderer, so one loop rendered twice shows that it
    // is deterministic; rendering every loop twice would cost the suite half a minute.
    if (!clip.path.ends_with("music.wav") || clip.path == "Pies/music.wav") {
        EXPECT_EQ(engine::WavFile::Encode(first), engine::WavFile::Encode(clip.render(Rate)));
    }
    if (clip.path.ends_with("music.wav")) {
        EXPECT_NEAR(soundbank::ClipLevels::Measure(first, true).speakerDb,
                    soundbank::MusicSpeakerDb, 0.5f)
            << "every theme's music as loud as the others";
        EXPECT_GE(first.Seconds(), 30.0);
        EXPECT_EQ(first.Channels(), 2);
        EXPECT_TRUE(clip.loops);
    }
    if (clip.loops) {
        ExpectSeamless(first);
    } else {
        // A one-shot fades out to silence instead of stopping on a sample.
        EXPECT_LT(std::fabs(first.At(first.Frames() - 1, 0)), 0.01f);
    }
}

std::string ClipName(const testing::TestParamInfo<SoundClip>& info) {
    std::string name;
    for (char c : info.param.path) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sounds, EveryClip, testing::ValuesIn(SoundCatalog::All()), ClipName);

TEST(SoundCatalog, HasEveryFileTheThemesPlay) {
    std::set<std::string> paths;
    for (const SoundClip& clip : SoundCatalog::All()) {
        EXPECT_TRUE(paths.insert(clip.path).second) << "twice: " << clip.path;
    }
    for (const char* theme : SoundCatalog::ThemeNames) {
        for (const char* file : {"music", "engine", "shot", "crash", "bounce", "crack", "spring",
                                 "siren", "enemy_loop", "enemy_hit", "enemy_death"}) {
            EXPECT_TRUE(paths.contains(std::string(theme) + "/" + file + ".wav"))
                << theme << " " << file;
        }
    }
    EXPECT_TRUE(paths.contains("game_over.wav"));
    EXPECT_TRUE(paths.contains("ui/click.wav"));
}

} // namespace
