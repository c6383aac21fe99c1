// The level figures the sounds are balanced by, and the balance itself: each effect as loud
// in every theme, no clip over the ceiling, loops under the music and effects over it.
#include "tools/soundbank/ClipLevels.h"
#include "tools/soundbank/Effects.h"
#include "tools/soundbank/SoundCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using soundbank::ClipLevels;
using soundbank::Effects;
using soundbank::SoundCatalog;

constexpr int Rate = SoundCatalog::SampleRate;

// A mono sine that starts at phase zero. The frame count is cut to a whole number, so 0.1 seconds
// gives about a tenth of Rate frames.
engine::AudioBuffer Sine(float hz, float amplitude, float seconds) {
    engine::AudioBuffer buffer(1, Rate, static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        buffer.Set(i, 0,
                   amplitude *
                       std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / Rate));
    }
    return buffer;
}

TEST(ClipLevels, MeasuresPeakRmsAndWhatASpeakerPlays) {
    // One second of a whole number of cycles, so the loop closes on itself.
    const ClipLevels tone = ClipLevels::Measure(Sine(1000, 0.5f, 1), true);
    // An amplitude of 0.5 is 20*log10(0.5) = -6.02 dB. The RMS of a sine is its peak divided by
    // the square root of 2, here 0.354, which is -9.03 dB.
    EXPECT_NEAR(tone.peakDb, -6.02f, 0.05f);
    EXPECT_NEAR(tone.rmsDb, -9.03f, 0.05f);
    EXPECT_NEAR(tone.speakerDb, tone.rmsDb, 0.2f);
    EXPECT_TRUE(tone.SeamIsClean());

    // The same amplitude at 40 Hz has the same RMS, so the gap in speakerDb can come only from how
    // that figure weighs low frequencies.
    const ClipLevels hum = ClipLevels::Measure(Sine(40, 0.5f, 1), true);
    EXPECT_NEAR(hum.rmsDb, tone.rmsDb, 0.05f);
    EXPECT_LT(hum.speakerDb, tone.speakerDb - 15) << "deep bass barely leaves a phone";
}

TEST(ClipLevels, OneShotIsMeasuredByItsLoudestMomentAndLoopSeamsAreChecked) {
    // One second of silence, with the tone copied over its first tenth.
    engine::AudioBuffer blip(1, Rate, Rate);
    const engine::AudioBuffer burst = Sine(1000, 0.5f, 0.1f);
    std::copy(burst.Samples().begin(), burst.Samples().end(), blip.Samples().begin());
    const ClipLevels oneShot = ClipLevels::Measure(blip, false);
    EXPECT_NEAR(oneShot.speakerDb, -9.03f, 0.5f) << "the silence after it does not count";
    // RMS covers the whole clip: a tenth of the energy is 10 dB less, so about -19 dB against the
    // burst's own -9.
    EXPECT_LT(oneShot.rmsDb, -18.0f);

    // A quarter cycle over: the loop jumps from the top of the wave to zero.
    const ClipLevels clicking = ClipLevels::Measure(Sine(1000.25f, 0.5f, 1), true);
    EXPECT_FALSE(clicking.SeamIsClean());
}

TEST(SoundLevels, EachEffectIsEquallyLoudInEveryThemeAndNeverClips) {
    using K = Effects::Kind;
    for (K kind : {K::Engine, K::Shot, K::Crash, K::Bounce, K::Crack, K::Spring, K::Siren,
                   K::EnemyLoop, K::EnemyHit, K::EnemyDeath}) {
        // Both start at the far end of the expected range, so the first theme's level, somewhere
        // between -120 and 0 dB, replaces them both.
        float quietest = 0, loudest = -120;
        for (int theme = 0; theme < 4; ++theme) {
            const ClipLevels levels =
                ClipLevels::Measure(Effects::Render(kind, theme, Rate), Effects::Loops(kind));
            quietest = std::min(quietest, levels.speakerDb);
            loudest = std::max(loudest, levels.speakerDb);
            // A ceiling of -1 dB is an amplitude of about 0.89.
            EXPECT_LE(levels.peakDb, -1.0f)
                << "effect " << static_cast<int>(kind) << " theme " << theme;
        }
        // The themes are compared with each other, not with a fixed level: -20.1 and -19.7 dB are
        // 0.4 apart and pass.
        EXPECT_LE(loudest - quietest, 0.5f) << "effect " << static_cast<int>(kind);
    }
}

TEST(SoundLevels, TheEngineHumsUnderTheMusicAndABounceIsHeardOverIt) {
    for (int theme = 0; theme < 4; ++theme) {
        // The engine is measured as a loop and the bounce as a one-shot, which counts by its
        // loudest moment.
        const float engine =
            ClipLevels::Measure(Effects::Render(Effects::Kind::Engine, theme, Rate), true)
                .speakerDb;
        const float bounce =
            ClipLevels::Measure(Effects::Render(Effects::Kind::Bounce, theme, Rate), false)
                .speakerDb;
        // Ten decibels under is about a third of the music's amplitude; two over is about 1.26
        // times it.
        EXPECT_LT(engine, soundbank::MusicSpeakerDb - 10) << theme;
        EXPECT_GT(bounce, soundbank::MusicSpeakerDb + 2) << theme;
    }
}

} // namespace
