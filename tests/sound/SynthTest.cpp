// The building blocks of sound synthesis: loop seams, WAV encoding and chord spelling.
#include "engine/audio/synth/LoopSeam.h"
#include "engine/audio/synth/Noise.h"
#include "engine/audio/synth/WavFile.h"
#include "tools/soundbank/Chord.h"
#include "tools/soundbank/Song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace {

// One second is 8000 frames, which keeps the loop and fade lengths below easy to check.
constexpr int Rate = 8000;

// One second of a 441.3 Hz tone plus noise, rendered `extra` frames longer than a second.
engine::AudioBuffer NoisyTone(std::size_t extra) {
    // 441.3 cycles do not fit a second evenly: after 8000 frames the tone is 0.3 of a cycle in,
    // near 0.57, while it began at 0. Cutting there leaves a jump for the seam tests to find.
    engine::AudioBuffer buffer(1, Rate, Rate + extra);
    engine::Noise noise(7);
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        buffer.Set(i, 0,
                   static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * 441.3 * t)) +
                       0.05f * noise.Next());
    }
    return buffer;
}

TEST(LoopSeam, ClosingRemovesTheClickOfACutOffTone) {
    const engine::AudioBuffer cut = NoisyTone(0);
    // The uncut jump must stand out from the ordinary steps first, or the check after closing
    // would prove nothing.
    EXPECT_GT(engine::LoopSeam::SeamJump(cut), engine::LoopSeam::StepPercentile(cut, 0.001f));

    // Close is given 8400 frames, 8000 for the loop and 400 for the fade, and must return the loop
    // length alone.
    const engine::AudioBuffer closed = engine::LoopSeam::Close(NoisyTone(400), Rate, 400);
    ASSERT_EQ(closed.Frames(), static_cast<std::size_t>(Rate));
    EXPECT_LE(engine::LoopSeam::SeamJump(closed), engine::LoopSeam::StepPercentile(closed, 0.001f));
}

TEST(LoopSeam, RejectsARenderingShorterThanLoopAndFade) {
    // 8100 frames are fewer than the 8400 that the loop and its fade need together.
    EXPECT_THROW(engine::LoopSeam::Close(NoisyTone(100), Rate, 400), std::invalid_argument);
}

TEST(WavFile, EncodesAPlayableHeaderAndClampsLoudSamples) {
    engine::AudioBuffer buffer(2, 22050, 2);
    buffer.Set(0, 0, 2.0f); // too loud: clamped
    buffer.Set(0, 1, -1.0f);
    buffer.Set(1, 0, 0.5f);
    const std::vector<std::uint8_t> bytes = engine::WavFile::Encode(buffer);
    // A 44-byte header, then 2 frames of 2 channels at 2 bytes a sample.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    // WAV numbers are little-endian: the low byte comes first, and the low half of a 32-bit value
    // first.
    auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
    EXPECT_EQ(u32(4), 36 + 8);
    EXPECT_EQ(u16(22), 2);         // channels
    EXPECT_EQ(u32(24), 22050);     // sample rate
    EXPECT_EQ(u32(28), 22050 * 4); // bytes per second
    EXPECT_EQ(u16(34), 16);        // bits
    EXPECT_EQ(u32(40), 8);         // data bytes
    // Samples are interleaved, so offsets 44 and 46 are the two channels of frame 0 and 48 is the
    // first channel of frame 1. Full scale is 32767 both ways, which is why -1.0 gives -32767; 0.5
    // gives 16383.5, rounded up to 16384.
    EXPECT_EQ(static_cast<std::int16_t>(u16(44)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(u16(46)), -32767);
    EXPECT_EQ(static_cast<std::int16_t>(u16(48)), 16384);
}

TEST(Chord, SpellsTheChordsTheMusicUses) {
    // Roots count semitones up from C = 0, and intervals count up from the root. A flat can wrap
    // around: Cb is 0 - 1, which becomes 11.
    struct Case {
        const char* name;
        int root;
        std::vector<int> intervals;
    };
    const Case cases[] = {
        {"F", 5, {0, 4, 7}},       {"Am", 9, {0, 3, 7}},  {"Bb", 10, {0, 4, 7}},
        {"B7", 11, {0, 4, 7, 10}}, {"G#m", 8, {0, 3, 7}}, {"Fmaj7", 5, {0, 4, 7, 11}},
        {"Dsus4", 2, {0, 5, 7}},   {"E5", 4, {0, 7}},     {"Cb", 11, {0, 4, 7}},
    };
    for (const Case& c : cases) {
        const soundbank::Chord chord = soundbank::Chord::Parse(c.name);
        EXPECT_EQ(chord.Root(), c.root) << c.name;
        EXPECT_EQ(chord.Intervals(), c.intervals) << c.name;
    }
    // An empty name, an unknown letter, an unknown chord quality and a lower-case root are all
    // refused.
    for (const char* bad : {"", "H", "Cdim", "am"}) {
        EXPECT_THROW(soundbank::Chord::Parse(bad), std::invalid_argument) << bad;
    }
    // Pitches are MIDI numbers, 12 * (octave + 1) plus the semitone: A4 is 60 + 9, C#5 is 72 + 1
    // and Bb3 is 48 + 10.
    EXPECT_EQ(soundbank::Chord::Pitch("A4"), 69);
    EXPECT_EQ(soundbank::Chord::Pitch("C#5"), 73);
    EXPECT_EQ(soundbank::Chord::Pitch("Bb3"), 58);
    EXPECT_THROW(soundbank::Chord::Pitch("C"), std::invalid_argument);
    // Close position within an octave: F major from C4 is C4 F4 A4.
    EXPECT_EQ(soundbank::Chord::Parse("F").Voiced(60), (std::vector<int>{60, 65, 69}));
}

TEST(Song, PatternStepsHoldSilenceAndPickChordTones) {
    soundbank::Song song(120.0, 1);
    const soundbank::Song::Part bass{soundbank::Song::Role::Bass, soundbank::Instrument::SubBass,
                                     1.0f, 0.0f, 40};
    // Sixteen steps fill the chord's four beats, so a step is a quarter beat. A letter starts a
    // note, '.' holds it and '_' silences it: r lasts 4 steps, f starts at step 4 and lasts 2, and
    // o starts at step 8 and lasts the remaining 8.
    song.AddPattern(0, {soundbank::Chord::Parse("G")}, "r...f._.o.......", bass);
    const auto& notes = song.Notes();
    ASSERT_EQ(notes.size(), 3u);
    // The part's last value, 40, is the lowest note allowed, and the first G from there is 43. The
    // fifth and octave add 7 and 12 to it, giving 50 and 55.
    EXPECT_EQ(notes[0].midi, 43); // G2, the root from E2 up
    EXPECT_DOUBLE_EQ(notes[0].beats, 1.0);
    EXPECT_EQ(notes[1].midi, 50); // the fifth
    EXPECT_DOUBLE_EQ(notes[1].beat, 1.0);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5); // cut short by '_'
    EXPECT_EQ(notes[2].midi, 55);          // the octave
    EXPECT_DOUBLE_EQ(notes[2].beats, 2.0);
    // Four steps do not fill the chord's sixteen, so the pattern is refused rather than padded.
    EXPECT_THROW(song.AddPattern(0, {soundbank::Chord::Parse("G")}, "r...", bass),
                 std::invalid_argument);
    EXPECT_THROW(song.AddMelody(0, "C5", soundbank::Instrument::Flute, 1, 0),
                 std::invalid_argument);
}

} // namespace
