/*
 * Synthesizes the game's sound effects from oscillators and filtered noise, in four themed
 * variants for most of them. Effects::Render checks the theme and hands over to one recipe
 * function per kind; GameOver and Click have no variants. A recipe creates a Sketch, adds Tone and
 * Hiss parts that sum into its samples, and ends with Finish or, for loops, FinishLoop. Both bring
 * the result to a loudness target by measuring it with ClipLevels, so the levels inside a recipe
 * set only the balance between its parts.
 */
#include "tools/soundbank/Effects.h"

#include "engine/audio/synth/Biquad.h"
#include "engine/audio/synth/LoopSeam.h"
#include "engine/audio/synth/Noise.h"
#include "engine/audio/synth/Oscillator.h"
#include "tools/soundbank/ClipLevels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace soundbank {

using engine::AudioBuffer;
using engine::Biquad;
using Shape = engine::Oscillator::Shape;

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// Loudness of each effect as a phone speaker plays it (ClipLevels::speakerDb: a one-shot's
// loudest 100 ms, a loop's whole length, above 150 Hz), the same in every theme. The theme
// music sits at about -20 dB; effects are set around it by how often they sound, and no
// sample goes above the ceiling.
namespace Loudness {
constexpr float Engine = -35;    // a hum under the music all game long
constexpr float Siren = -16;     // the boost is the moment of a climb
constexpr float EnemyLoop = -29; // several enemies may sound at once
constexpr float Bounce = -16;    // heard on every jump
constexpr float Shot = -15;      // fired in bursts
constexpr float Crack = -17;
constexpr float Spring = -11;
constexpr float EnemyHit = -14;
constexpr float EnemyDeath = -11;
constexpr float Crash = -13;
constexpr float GameOver = -12;
constexpr float Click = -19;
} // namespace Loudness

constexpr float PeakCeiling = 0.89f; // -1 dB full scale

// `clip` scaled by `gain`, its peaks rounded off softly below the ceiling where they would
// pass it (a deep thump the speaker hardly plays) instead of clipped.
AudioBuffer Leveled(const AudioBuffer& clip, float gain) {
    AudioBuffer out = clip;
    out.Scale(gain);
    if (out.Peak() > PeakCeiling) {
        for (float& sample : out.Samples()) {
            // Once a single sample passes the ceiling, the whole clip goes through this curve, so
            // its shape stays smooth. Quiet samples barely change (0.089 becomes about 0.0887),
            // while loud ones bend: 0.89 becomes about 0.68 and 1.78 about 0.86. The result never
            // exceeds the ceiling.
            sample = PeakCeiling * std::tanh(sample / PeakCeiling);
        }
    }
    return out;
}

// Brings `clip` to `loudnessDb`. Rounding off the peaks takes some loudness away, so the gain
// is found in a few steps, and never raised past four times the plain one.
void SetLoudness(AudioBuffer& clip, float loudnessDb, bool loops) {
    // The factor that would move the buffer from its measured loudness to the target if nothing
    // were rounded off. With a target of -20 dB and a reading of -26 dB it is 10^(6/20), about 2.
    const auto gainTo = [&](const AudioBuffer& buffer) {
        return std::pow(10.0f, (loudnessDb - ClipLevels::Measure(buffer, loops).speakerDb) / 20.0f);
    };
    const float plain = gainTo(clip);
    float gain = plain;
    AudioBuffer leveled = Leveled(clip, gain);
    // Without rounding, scaling is linear and the plain gain already hits the target, so the loop
    // is skipped. A silent clip also ends here: its gain is huge, but its peak stays zero.
    const bool rounded = clip.Peak() * plain > PeakCeiling;
    for (int step = 0; rounded && step < 6; ++step) {
        // Each step multiplies the gain by the error still left after rounding, then levels the
        // untouched `clip` again. Starting from `leveled` instead would round off the same peaks
        // repeatedly. The cap, about 12 dB above the plain gain, stops a clip that cannot reach
        // its target from being squashed ever flatter.
        gain = std::min(gain * gainTo(leveled), plain * 4.0f);
        leveled = Leveled(clip, gain);
    }
    clip = std::move(leveled);
}

// A tone that glides exponentially from `from` to `to` Hz over its length.
struct Tone {
    // Seconds from the start of the sketch, and seconds of sound. Recipes name these fields in
    // designated initializers, which C++ requires in declaration order, so moving a field breaks
    // the recipes that use it.
    float start = 0, length = 0.1f;
    // Both must be above zero, since the glide is computed from the ratio to / from. Equal values
    // hold the pitch.
    double from = 440, to = 440;
    Shape shape = Shape::Sine;
    float level = 1;
    float decay = 0; // exponential fade rate per second, 0 = steady
    float attack = 0.002f;
    float vibratoHz = 0, vibratoSemitones = 0;
    float tremoloHz = 0, tremoloDepth = 0; // level wobble, depth 0 to 1
    // With `lowpassTo` left at 0 the corner stays at `lowpass`. Setting only `lowpassTo` has no
    // effect, because `lowpass` alone switches the filter on.
    float lowpass = 0, lowpassTo = 0;      // Hz; 0 = unfiltered
    float pulseWidth = 0.5f;
};

// Filtered noise whose filter frequency glides from `from` to `to`.
struct Hiss {
    float start = 0, length = 0.1f;
    Biquad::Kind filter = Biquad::Kind::LowPass;
    // As with Tone, the glide uses the ratio to / from, so neither frequency may be zero.
    float from = 1000, to = 1000, q = 0.707f;
    float level = 1;
    float decay = 0;
    float attack = 0.001f;
    float tremoloHz = 0, tremoloDepth = 0;
    // Picks the noise sequence. Recipes give their bursts different seeds so that layered or
    // repeated ones do not share the same noise.
    std::uint32_t seed = 1;
};

// The canvas a recipe draws on: mono samples, silent at first, with a length fixed at
// construction. Parts are added on top of each other and may overlap in time. The sum is not
// limited to full scale here, so part levels above 1 are fine; Leveled deals with peaks at the
// end.
class Sketch {
  public:
    Sketch(int rate, float seconds)
        : m_Rate(rate), m_Samples(static_cast<std::size_t>(seconds * static_cast<float>(rate))) {}

    // Envelope at `t` seconds into a part: a linear rise over `attack`, an exponential fade, the
    // tremolo, and a linear fall to zero over the last 8 ms, so that a part cut off mid-wave does
    // not click. The floor on `attack` avoids dividing by zero.
    float Level(float t, float length, float attack, float decay, float tremHz,
                float tremDepth) const {
        const float in = std::min(t / std::max(attack, 1e-4f), 1.0f);
        const float out = std::clamp((length - t) / 0.008f, 0.0f, 1.0f);
        // Tremolo starts at full level and only ever dips, reaching 1 - depth half a cycle later:
        // a depth of 0.6 swings between 1 and 0.4.
        const float trem = 1.0f - tremDepth * 0.5f * (1.0f - std::cos(TwoPi * tremHz * t));
        return in * out * std::exp(-decay * t) * trem;
    }

    void Add(const Tone& tone) {
        engine::Oscillator osc(tone.shape, m_Rate, tone.pulseWidth);
        // The filter is built in any case but run only when `lowpass` is above zero; 20000 merely
        // gives it a valid frequency until then.
        Biquad filter(Biquad::Kind::LowPass, m_Rate, tone.lowpass > 0 ? tone.lowpass : 20000.0f);
        const float lowTo = tone.lowpassTo > 0 ? tone.lowpassTo : tone.lowpass;
        Each(tone.start, tone.length, [&](float t, float& sample) {
            // Equal times cover equal musical intervals, not equal numbers of Hz. A glide from 900
            // to 260 Hz is at about 484 Hz halfway, the geometric mean, rather than 580.
            const double glide = std::pow(tone.to / tone.from, t / tone.length);
            // Vibrato swings the pitch both ways around the glide. Twelve semitones double the
            // frequency, so 7 semitones multiply it by about 1.5 at the top and divide it by as
            // much at the bottom.
            const double vib =
                std::pow(2.0, tone.vibratoSemitones * std::sin(TwoPi * tone.vibratoHz * t) / 12.0);
            float s = osc.Next(tone.from * glide * vib);
            if (tone.lowpass > 0) {
                filter.SetFrequency(tone.lowpass * std::pow(lowTo / tone.lowpass, t / tone.length),
                                    0.8f);
                s = filter.Process(s);
            }
            sample +=
                tone.level * s *
                Level(t, tone.length, tone.attack, tone.decay, tone.tremoloHz, tone.tremoloDepth);
        });
    }

    void Add(const Hiss& hiss) {
        engine::Noise noise(hiss.seed);
        Biquad filter(hiss.filter, m_Rate, hiss.from, hiss.q);
        int step = 0;
        Each(hiss.start, hiss.length, [&](float t, float& sample) {
            // The filter frequency is updated on every 16th sample, which spares most of the power
            // and coefficient work; the glide moves too little in between to matter. The first
            // sample is included, as `step` starts at 0.
            if (step++ % 16 == 0) {
                filter.SetFrequency(hiss.from * std::pow(hiss.to / hiss.from, t / hiss.length),
                                    hiss.q);
            }
            sample +=
                hiss.level * filter.Process(noise.Next()) *
                Level(t, hiss.length, hiss.attack, hiss.decay, hiss.tremoloHz, hiss.tremoloDepth);
        });
    }

    // A one-shot at `loudnessDb`.
    AudioBuffer Finish(float loudnessDb) const {
        AudioBuffer buffer = ToBuffer(m_Samples.size());
        SetLoudness(buffer, loudnessDb, false);
        return buffer;
    }

    // A loop of `loop` seconds at `loudnessDb`, from a sketch drawn `fade` seconds longer.
    AudioBuffer FinishLoop(float loop, float fade, float loudnessDb) const {
        // The sketch must have been made loop + fade seconds long, which is why the loop recipes
        // pass Length to the constructor. Leveling comes after closing, so the loudness is
        // measured on the loop as it will play.
        const auto loopFrames = static_cast<std::size_t>(loop * static_cast<float>(m_Rate));
        const auto fadeFrames = static_cast<std::size_t>(fade * static_cast<float>(m_Rate));
        AudioBuffer closed =
            engine::LoopSeam::Close(ToBuffer(m_Samples.size()), loopFrames, fadeFrames);
        SetLoudness(closed, loudnessDb, true);
        return closed;
    }

  private:
    // Calls `f` for each sample of a part with the time since the part began, not since the sketch
    // began, and a reference to add into. Whatever runs past the end of the sketch is dropped,
    // which the loop recipes rely on. At 44100 Hz a start of 0.05 s is sample 2205.
    template <class F> void Each(float start, float length, F&& f) {
        const auto first = static_cast<std::size_t>(start * static_cast<float>(m_Rate));
        const auto count = static_cast<std::size_t>(length * static_cast<float>(m_Rate));
        for (std::size_t i = 0; i < count && first + i < m_Samples.size(); ++i) {
            f(static_cast<float>(i) / static_cast<float>(m_Rate), m_Samples[first + i]);
        }
    }

    // `frames` must not exceed the sketch's length, as the copy does not check it.
    AudioBuffer ToBuffer(std::size_t frames) const {
        AudioBuffer buffer(1, m_Rate, frames);
        std::copy_n(m_Samples.begin(), frames, buffer.Samples().begin());
        return buffer;
    }

    int m_Rate;
    std::vector<float> m_Samples;
};

AudioBuffer Engine(int theme, int rate) {
    // The steady pitches and tremolo rates below all fit a whole number of cycles into the 2
    // seconds of Loop (41.5 Hz makes 83, 10.5 Hz makes 21), so the tones reach the seam in the
    // phase they started with. Keep to multiples of 0.5 Hz when changing them. Noise never repeats
    // this way and depends on the extra Fade seconds.
    constexpr float Loop = 2.0f, Fade = 0.15f, Length = Loop + Fade;
    Sketch s(rate, Length);
    switch (theme) {
    case 0: // a little scooter: putt-putt
        // The tremolo runs at half the pulse rate, so strong and weak pulses alternate. The noise
        // below wobbles at the same 15 Hz and stays in step.
        s.Add(Tone{.length = Length,
                   .from = 30,
                   .to = 30,
                   .shape = Shape::Pulse,
                   .level = 0.6f,
                   .tremoloHz = 15,
                   .tremoloDepth = 0.6f,
                   .lowpass = 420,
                   .pulseWidth = 0.25f});
        s.Add(Tone{.length = Length, .from = 60, .to = 60, .level = 0.3f});
        s.Add(Hiss{.length = Length,
                   .from = 500,
                   .to = 500,
                   .level = 0.25f,
                   .tremoloHz = 15,
                   .tremoloDepth = 0.8f,
                   .seed = 11});
        break;
    case 1: // a big V8 rumble
        s.Add(Tone{.length = Length,
                   .from = 41,
                   .to = 41,
                   .shape = Shape::Saw,
                   .level = 0.5f,
                   .tremoloHz = 10.5f,
                   .tremoloDepth = 0.35f,
                   .lowpass = 340});
        // Half a hertz above the first saw: the two drift in and out of phase once every 2
        // seconds, a slow beat that fits the loop exactly once.
        s.Add(Tone{.length = Length,
                   .from = 41.5,
                   .to = 41.5,
                   .shape = Shape::Saw,
                   .level = 0.45f,
                   .lowpass = 340});
        s.Add(Hiss{.length = Length,
                   .from = 240,
                   .to = 240,
                   .level = 0.5f,
                   .tremoloHz = 10.5f,
                   .tremoloDepth = 0.5f,
                   .seed = 12});
        break;
    case 2: // an electric synth hum
        s.Add(Tone{.length = Length,
                   .from = 55,
                   .to = 55,
                   .shape = Shape::Pulse,
                   .level = 0.35f,
                   .lowpass = 700});
        // One and a half times the 55 Hz tone, a fifth above it; the sine that follows is an
        // octave above it.
        s.Add(Tone{.length = Length,
                   .from = 82.5,
                   .to = 82.5,
                   .shape = Shape::Pulse,
                   .level = 0.2f,
                   .lowpass = 700});
        s.Add(Tone{.length = Length,
                   .from = 110,
                   .to = 110,
                   .level = 0.3f,
                   .tremoloHz = 4,
                   .tremoloDepth = 0.4f});
        break;
    default: // a pedal cart with a ticking chain
        s.Add(Tone{.length = Length,
                   .from = 65,
                   .to = 65,
                   .shape = Shape::Triangle,
                   .level = 0.5f,
                   .tremoloHz = 6,
                   .tremoloDepth = 0.4f});
        s.Add(Tone{.length = Length,
                   .from = 130,
                   .to = 130,
                   .shape = Shape::Pulse,
                   .level = 0.15f,
                   .lowpass = 400});
        // Full tremolo depth takes the noise down to silence between swells, which makes separate
        // ticks out of it, eight per loop.
        s.Add(Hiss{.length = Length,
                   .filter = Biquad::Kind::BandPass,
                   .from = 2500,
                   .to = 2500,
                   .q = 3,
                   .level = 0.35f,
                   .tremoloHz = 4,
                   .tremoloDepth = 1,
                   .seed = 13});
        break;
    }
    return s.FinishLoop(Loop, Fade, Loudness::Engine);
}

AudioBuffer Shot(int theme, int rate) {
    // The parts end before the sketch does. The silent tail does not disturb the leveling, since a
    // one-shot is judged by its loudest 100 ms alone.
    Sketch s(rate, 0.25f);
    switch (theme) {
    case 0: // cork pop
        s.Add(Tone{.length = 0.09f, .from = 900, .to = 260, .level = 0.8f, .decay = 25});
        s.Add(Hiss{.length = 0.025f,
                   .filter = Biquad::Kind::HighPass,
                   .from = 2000,
                   .to = 2000,
                   .level = 0.5f,
                   .decay = 120,
                   .seed = 21});
        break;
    case 1: // nail gun
        s.Add(Hiss{.length = 0.07f,
                   .filter = Biquad::Kind::BandPass,
                   .from = 2400,
                   .to = 1400,
                   .q = 1.5f,
                   .level = 1.2f,
                   .decay = 45,
                   .seed = 22});
        s.Add(Tone{.length = 0.08f, .from = 180, .to = 90, .level = 0.7f, .decay = 40});
        break;
    case 2: // laser
        // Falls nearly three octaves in 0.16 s, passing about 684 Hz at the midpoint.
        s.Add(Tone{.length = 0.16f,
                   .from = 1800,
                   .to = 260,
                   .shape = Shape::Pulse,
                   .level = 0.6f,
                   .decay = 12,
                   .lowpass = 6000});
        break;
    default: // slingshot
        // The band sweeps upward while the noise fades, giving the whoosh; the triangle tone below
        // it is the nearly steady twang of the band.
        s.Add(Hiss{.length = 0.1f,
                   .filter = Biquad::Kind::BandPass,
                   .from = 500,
                   .to = 3200,
                   .q = 4,
                   .level = 2.0f,
                   .decay = 20,
                   .attack = 0.01f,
                   .seed = 24});
        s.Add(Tone{.length = 0.18f,
                   .from = 330,
                   .to = 310,
                   .shape = Shape::Triangle,
                   .level = 0.35f,
                   .decay = 18});
        break;
    }
    return s.Finish(Loudness::Shot);
}

AudioBuffer Crash(int theme, int rate) {
    Sketch s(rate, 1.0f);
    switch (theme) {
    case 0: // a squashed pie
        s.Add(Hiss{.length = 0.7f, .from = 2500, .to = 250, .level = 0.9f, .decay = 6, .seed = 31});
        s.Add(Tone{.length = 0.35f, .from = 110, .to = 45, .level = 0.8f, .decay = 9});
        s.Add(Hiss{.start = 0.05f,
                   .length = 0.3f,
                   .filter = Biquad::Kind::BandPass,
                   .from = 3500,
                   .to = 3500,
                   .q = 6,
                   .level = 0.6f,
                   .decay = 12,
                   .seed = 32});
        break;
    // The braces are required: without them the later case labels would jump over the
    // initialization of `partials` and `decay`, which C++ forbids.
    case 1: { // metal on metal
        s.Add(Hiss{.length = 0.9f,
                   .filter = Biquad::Kind::HighPass,
                   .from = 1500,
                   .to = 900,
                   .level = 0.5f,
                   .decay = 5,
                   .seed = 33});
        // The upper partials are about 2.27, 3.31 and 4.67 times the lowest, not whole multiples,
        // so the ear hears struck metal rather than a note. Their decay rates climb from 4 to 7.6,
        // so the higher ones die away first.
        const double partials[] = {523, 1187, 1731, 2440};
        float decay = 4;
        for (double f : partials) {
            s.Add(Tone{.length = 0.95f, .from = f, .to = f * 0.98, .level = 0.22f, .decay = decay});
            decay += 1.2f;
        }
        s.Add(Tone{.length = 0.4f, .from = 90, .to = 40, .level = 0.8f, .decay = 8});
        break;
    }
    case 2: // a shape falling apart
        // Eight falling blips, each at 0.84 times the pitch of the one before, from 880 Hz down to
        // about 260. They start 70 ms apart but last 80, so each one's closing fade overlaps the
        // next one's start.
        for (int k = 0; k < 8; ++k) {
            const double f = 880.0 * std::pow(0.84, k);
            s.Add(Tone{.start = 0.07f * static_cast<float>(k),
                       .length = 0.08f,
                       .from = f,
                       .to = f * 0.9,
                       .shape = Shape::Pulse,
                       .level = 0.45f,
                       .decay = 6,
                       .lowpass = 4000,
                       .pulseWidth = 0.3f});
        }
        s.Add(Hiss{.length = 0.7f, .from = 1200, .to = 200, .level = 0.4f, .decay = 5, .seed = 34});
        break;
    default: { // splintering wood
        const float snaps[] = {0.0f, 0.04f, 0.09f, 0.17f};
        std::uint32_t seed = 35;
        // Every snap takes the next seed, 35 to 38, so the four bursts differ instead of repeating
        // one sound.
        for (float t : snaps) {
            s.Add(Hiss{.start = t,
                       .length = 0.05f,
                       .filter = Biquad::Kind::BandPass,
                       .from = 1200,
                       .to = 900,
                       .q = 2,
                       .level = 1.6f,
                       .decay = 60,
                       .seed = seed++});
        }
        s.Add(Tone{.length = 0.35f, .from = 100, .to = 50, .level = 0.8f, .decay = 10});
        // The creak after the snaps: vibrato at 25 Hz is too fast to follow as a melody and
        // roughens the tone instead.
        s.Add(Tone{.start = 0.1f,
                   .length = 0.5f,
                   .from = 180,
                   .to = 120,
                   .shape = Shape::Saw,
                   .level = 0.25f,
                   .decay = 4,
                   .vibratoHz = 25,
                   .vibratoSemitones = 0.5f,
                   .lowpass = 900});
        break;
    }
    }
    return s.Finish(Loudness::Crash);
}

AudioBuffer Bounce(int theme, int rate) {
    Sketch s(rate, 0.35f);
    switch (theme) {
    case 0: // boing
        // Rises one octave while the vibrato wobbles it about four times.
        s.Add(Tone{.length = 0.3f,
                   .from = 260,
                   .to = 520,
                   .level = 0.8f,
                   .decay = 9,
                   .vibratoHz = 14,
                   .vibratoSemitones = 1.0f});
        break;
    case 1: // tyre thump
        // This tone lies at or below the 150 Hz corner that the speaker measurement filters at, so
        // it counts for little there. The leveling gain comes out higher for it, and its peaks are
        // the likely ones to be rounded off.
        s.Add(Tone{.length = 0.16f, .from = 150, .to = 65, .level = 0.9f, .decay = 20});
        s.Add(
            Hiss{.length = 0.03f, .from = 900, .to = 900, .level = 0.5f, .decay = 80, .seed = 41});
        break;
    case 2: // two-note blip
        s.Add(Tone{.length = 0.05f,
                   .from = 523,
                   .to = 523,
                   .shape = Shape::Pulse,
                   .level = 0.6f,
                   .decay = 5,
                   .lowpass = 5000});
        // Starts just as the first note has faded out, an octave higher.
        s.Add(Tone{.start = 0.05f,
                   .length = 0.09f,
                   .from = 1046,
                   .to = 1046,
                   .shape = Shape::Pulse,
                   .level = 0.5f,
                   .decay = 25,
                   .lowpass = 5000});
        break;
    default: // wooden tok
        s.Add(Tone{.length = 0.22f, .from = 392, .to = 392, .level = 0.8f, .decay = 22});
        // An overtone slightly off four times the base pitch that dies far sooner than it, leaving
        // only a brief knock at the front.
        s.Add(
            Tone{.length = 0.1f, .from = 392 * 3.9, .to = 392 * 3.9, .level = 0.25f, .decay = 60});
        break;
    }
    return s.Finish(Loudness::Bounce);
}

AudioBuffer Crack(int theme, int rate) {
    Sketch s(rate, 0.45f);
    const float centre[] = {2400, 1600, 4200, 1100};
    // Indexed without a check: Render has already limited `theme` to 0 to 3. A further theme needs
    // an entry here and in the other per-theme arrays.
    const float f = centre[theme];
    const float times[] = {0.0f, 0.035f, 0.06f, 0.1f, 0.14f, 0.2f};
    // Six bursts, one for each entry of `times`, unevenly spaced so they crackle rather than tick.
    // Each is weaker than the last, from 1.8 down to 0.72.
    for (int i = 0; i < 6; ++i) {
        s.Add(Hiss{.start = times[i],
                   .length = 0.03f,
                   .filter = Biquad::Kind::BandPass,
                   .from = f,
                   .to = f * 0.8f,
                   .q = 2.5f,
                   .level = 1.8f * (1.0f - 0.12f * static_cast<float>(i)),
                   .decay = 90,
                   .seed = static_cast<std::uint32_t>(50 + i)});
    }
    s.Add(Hiss{.length = 0.3f, .from = 800, .to = 300, .level = 0.45f, .decay = 10, .seed = 59});
    if (theme == 2) { // glass rings
        s.Add(Tone{.length = 0.4f, .from = 2637, .to = 2637, .level = 0.2f, .decay = 12});
        s.Add(Tone{.start = 0.06f,
                   .length = 0.35f,
                   .from = 3520,
                   .to = 3520,
                   .level = 0.15f,
                   .decay = 14});
    }
    if (theme == 3) { // a low snap
        s.Add(Tone{.length = 0.12f, .from = 160, .to = 90, .level = 0.5f, .decay = 25});
    }
    return s.Finish(Loudness::Crack);
}

AudioBuffer Spring(int theme, int rate) {
    Sketch s(rate, 0.6f);
    const Shape shapes[] = {Shape::Sine, Shape::Triangle, Shape::Pulse, Shape::Triangle};
    const float wobble[] = {16, 22, 12, 10};
    // One rising glide of just over two octaves serves all themes; only the wave shape and the
    // speed of the wobble differ.
    s.Add(Tone{.length = 0.55f,
               .from = 140,
               .to = 620,
               .shape = shapes[theme],
               .level = 0.8f,
               .decay = 5,
               .vibratoHz = wobble[theme],
               .vibratoSemitones = 1.5f,
               .lowpass = 3000});
    if (theme == 1) { // the coil rings
        s.Add(Tone{.length = 0.5f, .from = 1870, .to = 1800, .level = 0.12f, .decay = 7});
    }
    return s.Finish(Loudness::Spring);
}

AudioBuffer Siren(int theme, int rate) {
    constexpr float Loop = 1.2f, Fade = 0.1f, Length = Loop + Fade;
    Sketch s(rate, Length);
    switch (theme) {
    case 0: { // two-tone "wee-oo"
        // Four notes fill the 1.2 second loop. The fifth, at k = 4, starts exactly at its end and
        // has the pitch of the first, so the Fade stretch continues as the loop begins. The
        // sketch's end cuts it short.
        for (int k = 0; k * 0.3f < Length; ++k) {
            const double f = k % 2 == 0 ? 988 : 740;
            s.Add(Tone{.start = 0.3f * static_cast<float>(k),
                       .length = 0.3f,
                       .from = f,
                       .to = f,
                       .shape = Shape::Triangle,
                       .level = 0.5f,
                       .attack = 0.01f});
        }
        break;
    }
    case 1: // wail
        // One vibrato cycle per loop is the whole wail, from 760 Hz up to about 1139, down to
        // about 507 and back. Tying the rate to Loop keeps the pitch curve joined at the seam if
        // Loop changes. The second tone follows an octave above.
        s.Add(Tone{.length = Length,
                   .from = 760,
                   .to = 760,
                   .shape = Shape::Triangle,
                   .level = 0.5f,
                   .vibratoHz = 1.0f / Loop,
                   .vibratoSemitones = 7});
        s.Add(Tone{.length = Length,
                   .from = 1520,
                   .to = 1520,
                   .level = 0.12f,
                   .vibratoHz = 1.0f / Loop,
                   .vibratoSemitones = 7});
        break;
    case 2: { // power-up arpeggio
        const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
        // The four notes take 0.4 s, so three rounds fill the loop. The note at k = 12 falls in
        // the Fade stretch and is the first note again; another count of notes or length would
        // break that match.
        for (int k = 0; k * 0.1f < Length; ++k) {
            const double f = notes[k % 4];
            s.Add(Tone{.start = 0.1f * static_cast<float>(k),
                       .length = 0.1f,
                       .from = f,
                       .to = f,
                       .shape = Shape::Pulse,
                       .level = 0.4f,
                       .decay = 8,
                       .lowpass = 5000,
                       .pulseWidth = 0.25f});
        }
        break;
    }
    default: // a bird-like whistle
        // The loop holds three vibrato cycles and six tremolo cycles, so both wobbles are back at
        // their starting point at the seam.
        s.Add(Tone{.length = Length,
                   .from = 1500,
                   .to = 1500,
                   .level = 0.5f,
                   .vibratoHz = 2.5f,
                   .vibratoSemitones = 4,
                   .tremoloHz = 5,
                   .tremoloDepth = 0.3f});
        break;
    }
    return s.FinishLoop(Loop, Fade, Loudness::Siren);
}

AudioBuffer EnemyLoop(int theme, int rate) {
    constexpr float Loop = 2.0f, Fade = 0.15f, Length = Loop + Fade;
    Sketch s(rate, Length);
    switch (theme) {
    case 0: // a buzzing fly
        // The slow tremolo makes one cycle per loop, down to half level and back, as if the fly
        // circled away and returned.
        s.Add(Tone{.length = Length,
                   .from = 190,
                   .to = 190,
                   .shape = Shape::Saw,
                   .level = 0.4f,
                   .vibratoHz = 3,
                   .vibratoSemitones = 0.6f,
                   .tremoloHz = 0.5f,
                   .tremoloDepth = 0.5f,
                   .lowpass = 1200});
        break;
    case 1: // a grumbling little motor
        s.Add(Tone{.length = Length,
                   .from = 70,
                   .to = 70,
                   .shape = Shape::Pulse,
                   .level = 0.5f,
                   .tremoloHz = 5,
                   .tremoloDepth = 0.5f,
                   .lowpass = 300});
        s.Add(Hiss{.length = Length, .from = 200, .to = 200, .level = 0.4f, .seed = 61});
        break;
    case 2: // an electric wobble
        s.Add(Tone{.length = Length,
                   .from = 220,
                   .to = 220,
                   .level = 0.4f,
                   .tremoloHz = 2,
                   .tremoloDepth = 0.8f});
        s.Add(Tone{.length = Length,
                   .from = 110,
                   .to = 110,
                   .shape = Shape::Pulse,
                   .level = 0.2f,
                   .vibratoHz = 0.5f,
                   .vibratoSemitones = 0.3f,
                   .lowpass = 600});
        break;
    default: // crickets
        // Groups of three chirps every half second, four to a loop. The fifth group starts at 2.0
        // s and ends by 2.11, inside the Fade stretch, matching the group at the loop's start.
        for (int k = 0; k * 0.5f < Length; ++k) {
            for (int c = 0; c < 3; ++c) {
                s.Add(Tone{.start = 0.5f * static_cast<float>(k) + 0.04f * static_cast<float>(c),
                           .length = 0.03f,
                           .from = 4200,
                           .to = 4200,
                           .level = 0.3f,
                           .attack = 0.004f});
            }
        }
        break;
    }
    return s.FinishLoop(Loop, Fade, Loudness::EnemyLoop);
}

AudioBuffer EnemyHit(int theme, int rate) {
    Sketch s(rate, 0.25f);
    const Shape shapes[] = {Shape::Sine, Shape::Triangle, Shape::Pulse, Shape::Sine};
    s.Add(Tone{.length = 0.12f,
               .from = 700,
               .to = 1000,
               .shape = shapes[theme],
               .level = 0.6f,
               .decay = 20,
               .lowpass = 4000});
    // The float literals are needed: in braces a value chosen at run time may not narrow from int
    // to float, though a constant such as 400 may.
    s.Add(Hiss{.length = theme == 0 ? 0.12f : 0.05f,
               .from = theme == 0 ? 600.0f : 1200.0f,
               .to = 400,
               .level = 0.8f,
               .decay = 40,
               .seed = 71});
    if (theme == 1) {
        s.Add(Tone{.length = 0.2f, .from = 1400, .to = 1400, .level = 0.2f, .decay = 30});
    }
    if (theme == 3) {
        s.Add(Tone{.length = 0.15f, .from = 520, .to = 520, .level = 0.4f, .decay = 30});
    }
    return s.Finish(Loudness::EnemyHit);
}

AudioBuffer EnemyDeath(int theme, int rate) {
    Sketch s(rate, 0.6f);
    const Shape shapes[] = {Shape::Sine, Shape::Triangle, Shape::Pulse, Shape::Triangle};
    s.Add(Tone{.length = 0.45f,
               .from = 1200,
               .to = 180,
               .shape = shapes[theme],
               .level = 0.6f,
               .decay = 4,
               .lowpass = 5000});
    // The puff comes in while the tone is still falling, at about 339 Hz by then, and outlasts it
    // by 0.1 s. Its longer attack lets it swell in rather than snap.
    s.Add(Hiss{.start = 0.3f,
               .length = 0.25f,
               .from = 1500,
               .to = 300,
               .level = 0.7f,
               .decay = 12,
               .attack = 0.02f,
               .seed = 81});
    return s.Finish(Loudness::EnemyDeath);
}

} // namespace

bool Effects::Loops(Kind kind) {
    // Must name exactly the kinds whose recipes end in FinishLoop; change both together.
    return kind == Kind::Engine || kind == Kind::Siren || kind == Kind::EnemyLoop;
}

AudioBuffer Effects::Render(Kind kind, int theme, int rate) {
    // Checked before any recipe runs, because several index four-entry arrays with `theme` and the
    // others would quietly treat any larger value as theme 3.
    if (theme < 0 || theme > 3) {
        throw std::out_of_range("no effects for theme " + std::to_string(theme));
    }
    switch (kind) {
    case Kind::Engine:
        return Engine(theme, rate);
    case Kind::Shot:
        return Shot(theme, rate);
    case Kind::Crash:
        return Crash(theme, rate);
    case Kind::Bounce:
        return Bounce(theme, rate);
    case Kind::Crack:
        return Crack(theme, rate);
    case Kind::Spring:
        return Spring(theme, rate);
    case Kind::Siren:
        return Siren(theme, rate);
    case Kind::EnemyLoop:
        return EnemyLoop(theme, rate);
    case Kind::EnemyHit:
        return EnemyHit(theme, rate);
    case Kind::EnemyDeath:
        return EnemyDeath(theme, rate);
    }
    // Reached only by a value that matches none of the cases above.
    throw std::out_of_range("unknown effect");
}

AudioBuffer Effects::GameOver(int rate) {
    Sketch s(rate, 3.0f);
    // "Wah wah wah waaah": a muted horn stepping down, the last note wobbling away.
    const double notes[] = {466.2, 440.0, 415.3, 392.0};
    for (int k = 0; k < 4; ++k) {
        const bool last = k == 3;
        // Notes start every half second; the first three stop after 0.45 s, leaving a short gap.
        // The lowpass opening from 450 to 1600 Hz within each note makes the "wah". The last one
        // sags by about half a semitone, from 392 to 380 Hz.
        s.Add(Tone{.start = 0.5f * static_cast<float>(k),
                   .length = last ? 1.0f : 0.45f,
                   .from = notes[k],
                   .to = last ? notes[k] * 0.97 : notes[k],
                   .shape = Shape::Saw,
                   .level = 0.6f,
                   .decay = last ? 1.6f : 2.0f,
                   .attack = 0.03f,
                   .vibratoHz = last ? 6.0f : 0.0f,
                   .vibratoSemitones = last ? 0.35f : 0.0f,
                   .lowpass = 450,
                   .lowpassTo = 1600});
    }
    // A bass note two octaves below the last horn note, starting and ending with it.
    s.Add(Tone{.start = 1.5f,
               .length = 1.0f,
               .from = 98,
               .to = 98,
               .shape = Shape::Triangle,
               .level = 0.45f,
               .decay = 2,
               .attack = 0.03f});
    return s.Finish(Loudness::GameOver);
}

AudioBuffer Effects::Click(int rate) {
    // Shorter than the 100 ms loudness window, so the window shrinks to the whole 40 ms clip, its
    // silent end included.
    Sketch s(rate, 0.04f);
    s.Add(Tone{.length = 0.03f, .from = 2200, .to = 1800, .level = 0.8f, .decay = 150});
    // As long as the closing fade in Level, so this tick is already fading from its first sample.
    s.Add(Hiss{.length = 0.008f,
               .filter = Biquad::Kind::HighPass,
               .from = 4000,
               .to = 4000,
               .level = 0.3f,
               .decay = 400,
               .seed = 91});
    return s.Finish(Loudness::Click);
}

} // namespace soundbank
