/*
 * Synthesises single notes as mono sample buffers, one function per kind of sound. Voices::Render
 * is the way in: it has Unfaded turn the MIDI pitch into a frequency and pick the function, then
 * smooths the start of what comes back. Pitched instruments take a held time and size their
 * buffers from it, while drums have fixed lengths and ignore it. Oscillators, filters and noise
 * are created anew for each note, so notes share no state and the same arguments give the same
 * samples.
 */
#include "tools/soundbank/Voices.h"

#include "engine/audio/synth/Biquad.h"
#include "engine/audio/synth/Envelope.h"
#include "engine/audio/synth/Noise.h"
#include "engine/audio/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundbank {

using engine::Biquad;
using engine::Envelope;
using engine::Noise;
using engine::Oscillator;

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Negative times count as zero and fractions of a frame are dropped: 0.0015 seconds at 44100 Hz
// gives 66 frames.
std::size_t FramesFor(float seconds, int rate) {
    return static_cast<std::size_t>(std::max(seconds, 0.0f) * static_cast<float>(rate));
}

// Vibrato that fades in after `delay` seconds: a pitch factor around 1.
double Vibrato(float t, float delay, float rateHz, float semitones) {
    // The depth stays at zero until `delay`, then grows to full over a quarter of a second, so
    // short notes keep a straight pitch. A depth of 0.25 semitones moves the factor between about
    // 0.986 and 1.015.
    const float depth = std::clamp((t - delay) / 0.25f, 0.0f, 1.0f) * semitones;
    return std::pow(2.0, depth * std::sin(TwoPi * rateHz * t) / 12.0);
}

// A struck bar rings out by itself, so `held` matters little: a note held for 0.1 seconds still
// gets 0.25 + 0.9 = 1.15 seconds. Three sine partials decay at different speeds, the highest
// fastest, which leaves a nearly pure tone after the knock.
std::vector<float> Marimba(double f, float held, float vel, int rate) {
    const float length = std::max(held, 0.25f) + 0.9f;
    std::vector<float> out(FramesFor(length, rate));
    // The release of 0.12 seconds is paired with `length - 0.12f` in the loop, so that it ends
    // together with the buffer; change both at once.
    const Envelope release(0.001f, 0.01f, 1.0f, 0.12f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const double body = std::sin(TwoPi * f * t) * std::exp(-3.2 * t);
        const double overtone = 0.35 * std::sin(TwoPi * f * 3.93 * t) * std::exp(-14.0 * t);
        const double knock = 0.2 * std::sin(TwoPi * f * 9.8 * t) * std::exp(-60.0 * t);
        const float attack = std::min(t / 0.002f, 1.0f);
        out[i] = vel * attack * release.At(t, length - 0.12f) *
                 static_cast<float>(body + overtone + knock);
    }
    return out;
}

std::vector<float> Bell(double f, float held, float vel, int rate) {
    const float length = std::max(held, 0.2f) + 1.4f;
    std::vector<float> out(FramesFor(length, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Two-operator FM: the bright attack mellows as the modulation index decays.
        const double index = 1.6 * std::exp(-5.0 * t);
        // A modulator at 3.5 times the pitch puts partials at 2.5 and 4.5 times the pitch, off the
        // harmonic series, and that is what makes the tone metallic.
        const double mod = index * std::sin(TwoPi * f * 3.5 * t);
        const double tone = std::sin(TwoPi * f * t + mod) * std::exp(-2.5 * t);
        const float attack = std::min(t / 0.002f, 1.0f);
        // The decay alone would leave a small remainder at the end of the buffer; the last tenth
        // of a second takes it to zero so that it does not click.
        const float tail = std::clamp((length - t) / 0.1f, 0.0f, 1.0f);
        out[i] = vel * attack * tail * static_cast<float>(tone) * 0.8f;
    }
    return out;
}

// Karplus-Strong string: a burst of filtered noise circulating in a tuned delay line.
std::vector<float> String(double f, float held, float vel, int rate, std::uint32_t seed,
                          float brightness, float ring) {
    const float length = held + ring;
    std::vector<float> out(FramesFor(length, rate));
    // One trip round the loop must last one period. The averaging in the loop delays by half a
    // sample, the line by a whole number, and the all-pass supplies the rest. For 440 Hz at 44100
    // Hz the period is 100.227: minus 0.5 that is a line of 99 samples and a fraction of 0.727,
    // giving a coefficient of about 0.158.
    const double period = rate / f;
    const auto delay = static_cast<std::size_t>(std::max(2.0, std::floor(period - 0.5)));
    const double frac = period - 0.5 - static_cast<double>(delay);
    const float allpass = static_cast<float>((1.0 - frac) / (1.0 + frac));
    std::vector<float> line(delay);
    Noise noise(seed);
    // The cutoff rises with pitch and brightness, so a low brightness starts the string with a
    // duller burst: 440 Hz at 0.55 gives 2530 Hz.
    Biquad excite(Biquad::Kind::LowPass, rate, static_cast<float>(f) * 2.0f + 3000.0f * brightness);
    for (float& s : line) {
        s = excite.Process(noise.Next());
    }
    float last = 0.0f, apState = 0.0f, apInput = 0.0f;
    // The loop gain has to stay below 1 for the string to die away. It runs from 0.992 at
    // brightness 0 to 0.996 at brightness 1.
    const float damping = 0.996f - (1.0f - brightness) * 0.004f;
    const Envelope env(0.001f, 0.01f, 1.0f, 0.08f);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float current = line[pos];
        // Averaging neighbouring samples weakens high partials more than low ones on each trip, so
        // the tone darkens as it rings.
        const float averaged = damping * 0.5f * (current + last);
        last = current;
        // First-order all-pass for the fractional part of the period, so high notes stay in tune.
        const float tuned = allpass * averaged + apInput - allpass * apState;
        apInput = averaged;
        apState = tuned;
        // The slot just read is overwritten with the sample to be heard one trip later, so the
        // read has to come first.
        line[pos] = tuned;
        pos = (pos + 1) % line.size();
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        out[i] = vel * current * env.At(t, length - 0.08f);
    }
    return out;
}

// Sums the first four harmonics with falling weights, then filters them at four times the pitch,
// so the colour stays alike from low notes to high.
std::vector<float> Tuba(double f, float held, float vel, int rate) {
    const Envelope env(0.02f, 0.15f, 0.75f, 0.08f);
    // The envelope itself says how long a note held this long needs; sizing the buffer by `held`
    // alone would cut off the release.
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Biquad tone(Biquad::Kind::LowPass, rate, static_cast<float>(f) * 4.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const double p = TwoPi * f * t;
        const double s =
            std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p) + 0.1 * std::sin(4 * p);
        out[i] = vel * env.At(t, held) * tone.Process(static_cast<float>(s) * 0.6f);
    }
    return out;
}

std::vector<float> SquareLead(double f, float held, float vel, int rate) {
    const Envelope env(0.004f, 0.12f, 0.65f, 0.07f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator osc(Oscillator::Shape::Pulse, rate, 0.5f);
    Biquad soften(Biquad::Kind::LowPass, rate, 5200.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The pulse narrows from a half to a quarter of the cycle during the first 0.3 seconds, so
        // a held note moves from a hollow square towards a thinner, reedier sound.
        osc.SetPulseWidth(0.5f - 0.25f * std::min(t / 0.3f, 1.0f));
        // Vibrato begins at 0.18 seconds and is full at 0.43, so quick melody notes are over
        // before it is really heard.
        const float s = osc.Next(f * Vibrato(t, 0.18f, 5.5f, 0.25f));
        out[i] = vel * env.At(t, held) * soften.Process(s) * 0.5f;
    }
    return out;
}

// The level falls quickly to 0.3 of its peak, which makes each note sound plucked and keeps a run
// of sixteenths distinct. The pulse width stays fixed, unlike the lead's.
std::vector<float> PulseArp(double f, float held, float vel, int rate) {
    const Envelope env(0.002f, 0.08f, 0.3f, 0.05f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator osc(Oscillator::Shape::Pulse, rate, 0.25f);
    Biquad soften(Biquad::Kind::LowPass, rate, 3800.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        out[i] = vel * env.At(t, held) * soften.Process(osc.Next(f)) * 0.4f;
    }
    return out;
}

std::vector<float> SawLead(double f, float held, float vel, int rate) {
    const Envelope env(0.008f, 0.2f, 0.7f, 0.1f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator a(Oscillator::Shape::Saw, rate, 0.5f, 0.0);
    Oscillator b(Oscillator::Shape::Saw, rate, 0.5f, 0.37);
    Biquad filter(Biquad::Kind::LowPass, rate, 2000.0f, 1.2f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        if (i % 32 == 0) {
            // The cutoff falls from 4000 Hz towards 1400 Hz, giving a bright attack. Setting it
            // once in 32 samples, about 0.7 milliseconds at 44100 Hz, saves recomputing the filter
            // for each sample; the first pass replaces the 2000 Hz given above.
            filter.SetFrequency(1400.0f + 2600.0f * std::exp(-6.0f * t), 1.2f);
        }
        const double pitch = f * Vibrato(t, 0.25f, 5.0f, 0.2f);
        // The two saws lie about 7 cents above and below the pitch. At 440 Hz they differ by some
        // 3.5 Hz, heard as a slow shimmer.
        const float s = 0.5f * (a.Next(pitch * 1.004) + b.Next(pitch / 1.004));
        out[i] = vel * env.At(t, held) * filter.Process(s) * 0.55f;
    }
    return out;
}

// Renders one note of the chord. The notes are distorted separately and summed later in the mix,
// so they do not intermodulate as they would through one shared amplifier.
std::vector<float> DriveChord(double f, float held, float vel, int rate) {
    const Envelope env(0.003f, 0.3f, 0.6f, 0.06f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator a(Oscillator::Shape::Saw, rate, 0.5f, 0.0);
    Oscillator b(Oscillator::Shape::Saw, rate, 0.5f, 0.5);
    Biquad filter(Biquad::Kind::LowPass, rate, 1800.0f, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float s = 0.5f * (a.Next(f * 1.003) + b.Next(f * 0.997));
        // The distortion has to come before the filter, which then softens the harmonics that tanh
        // adds.
        out[i] = vel * env.At(t, held) * filter.Process(std::tanh(2.5f * s)) * 0.35f;
    }
    return out;
}

std::vector<float> Pad(double f, float held, float vel, int rate) {
    // The slow attack and long release let one chord fade out beneath the next when they follow
    // each other directly.
    const Envelope env(0.35f, 0.5f, 0.8f, 0.6f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator a(Oscillator::Shape::Saw, rate, 0.5f, 0.0);
    Oscillator b(Oscillator::Shape::Saw, rate, 0.5f, 0.33);
    Oscillator c(Oscillator::Shape::Triangle, rate, 0.5f, 0.66);
    Biquad filter(Biquad::Kind::LowPass, rate, 1100.0f, 0.7f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The weights add up to 1 (0.35 twice and 0.3), and the triangle sounds an octave below
        // the note to give the detuned saws a floor.
        const float s = 0.35f * (a.Next(f * 1.006) + b.Next(f / 1.006)) + 0.3f * c.Next(f * 0.5);
        out[i] = vel * env.At(t, held) * filter.Process(s) * 0.35f;
    }
    return out;
}

std::vector<float> Flute(double f, float held, float vel, int rate, std::uint32_t seed) {
    const Envelope env(0.06f, 0.2f, 0.85f, 0.12f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Noise noise(seed);
    Biquad breath(Biquad::Kind::BandPass, rate, static_cast<float>(f) * 2.0f, 2.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The phase is summed step by step because the frequency keeps changing; multiplying a
        // varying frequency by t would make the pitch swing wider the longer the note lasts.
        phase += f * Vibrato(t, 0.3f, 4.8f, 0.18f) / rate;
        const double p = TwoPi * phase;
        const double tone = std::sin(p) + 0.18 * std::sin(2 * p) + 0.05 * std::sin(3 * p);
        // Breath noise is strongest at the onset, at 0.75, and settles to 0.25 within a fraction
        // of a second, like the puff that starts a blown note.
        const float air = breath.Process(noise.Next()) * (0.25f + 0.5f * std::exp(-20.0f * t));
        out[i] = vel * env.At(t, held) * (static_cast<float>(tone) * 0.55f + air * 0.35f);
    }
    return out;
}

std::vector<float> SubBass(double f, float held, float vel, int rate) {
    const Envelope env(0.004f, 0.25f, 0.75f, 0.05f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator sine(Oscillator::Shape::Sine, rate);
    Oscillator tri(Oscillator::Shape::Triangle, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The triangle an octave higher carries the line where the sine is too deep to be heard: a
        // 55 Hz note also sounds at 110 Hz and its overtones.
        out[i] = vel * env.At(t, held) * (0.75f * sine.Next(f) + 0.3f * tri.Next(f * 2.0));
    }
    return out;
}

std::vector<float> SawBass(double f, float held, float vel, int rate) {
    const Envelope env(0.003f, 0.18f, 0.7f, 0.04f);
    std::vector<float> out(FramesFor(env.Length(held), rate));
    Oscillator saw(Oscillator::Shape::Saw, rate);
    Oscillator sub(Oscillator::Shape::Sine, rate);
    Biquad filter(Biquad::Kind::LowPass, rate, 600.0f, 1.1f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        if (i % 32 == 0) {
            // The cutoff drops from 1160 Hz towards 260 Hz and is near 530 Hz after a tenth of a
            // second, which gives the note its bite.
            filter.SetFrequency(260.0f + 900.0f * std::exp(-12.0f * t), 1.1f);
        }
        // The sine skips the filter, so the fundamental stays steady while the saw above it
        // darkens.
        const float s = filter.Process(saw.Next(f)) * 0.7f + sub.Next(f) * 0.3f;
        out[i] = vel * env.At(t, held) * s;
    }
    return out;
}

std::vector<float> Kick(float vel, int rate) {
    std::vector<float> out(FramesFor(0.45f, rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The pitch dives from 168 Hz towards 48 Hz and has reached about 78 Hz after 0.05
        // seconds. As in Flute, the phase is accumulated because the frequency moves.
        const double f = 48.0 + 120.0 * std::exp(-28.0 * t);
        phase += f / rate;
        const double body = std::sin(TwoPi * phase) * std::exp(-7.0 * t);
        // This pulse is at its highest on the very first sample; the fade in Voices::Render turns
        // that jump into a short ramp.
        const double click = std::exp(-400.0 * t) * 0.3;
        const float tail = std::clamp((0.45f - t) / 0.05f, 0.0f, 1.0f);
        out[i] = vel * tail * static_cast<float>(body + click);
    }
    return out;
}

// The common base of snare, hats, crash and shaker, which differ in filter, decay and length.
// `decay` is a rate per second: at 60 the level falls to about 37 percent in 17 milliseconds, at
// 2.6 it takes 0.38 seconds.
std::vector<float> NoiseHit(float vel, int rate, std::uint32_t seed, Biquad::Kind kind, float freq,
                            float q, float decay, float length) {
    std::vector<float> out(FramesFor(length, rate));
    Noise noise(seed);
    Biquad filter(kind, rate, freq, q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Closes the last 20 milliseconds, since a slow decay is still audible where the buffer
        // ends.
        const float tail = std::clamp((length - t) / 0.02f, 0.0f, 1.0f);
        const float attack = std::min(t / 0.0005f, 1.0f);
        out[i] = vel * attack * tail * std::exp(-decay * t) * filter.Process(noise.Next());
    }
    return out;
}

std::vector<float> Snare(float vel, int rate, std::uint32_t seed) {
    std::vector<float> out =
        NoiseHit(vel, rate, seed, Biquad::Kind::HighPass, 1400.0f, 0.7f, 16.0f, 0.3f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Adds the drum's body, a short 190 Hz tone, to the noise. It needs no tail of its own,
        // having decayed to almost nothing by 0.3 seconds.
        out[i] = out[i] * 0.8f +
                 vel * 0.5f * static_cast<float>(std::sin(TwoPi * 190.0 * t) * std::exp(-30.0 * t));
    }
    return out;
}

std::vector<float> Clap(float vel, int rate, std::uint32_t seed) {
    std::vector<float> out(FramesFor(0.3f, rate));
    Noise noise(seed);
    Biquad filter(Biquad::Kind::BandPass, rate, 1200.0f, 1.4f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Three quick slaps, then the room.
        const float burst = std::fmod(t, 0.011f) < 0.006f && t < 0.033f ? 1.0f : 0.0f;
        const float env = t < 0.033f ? burst : std::exp(-18.0f * (t - 0.033f));
        const float tail = std::clamp((0.3f - t) / 0.02f, 0.0f, 1.0f);
        out[i] = vel * env * tail * filter.Process(noise.Next()) * 1.6f;
    }
    return out;
}

// Unlike the other drums this one follows the note's pitch, so its `f` must come from a sensible
// MIDI number.
std::vector<float> WoodBlock(double f, float vel, int rate) {
    std::vector<float> out(FramesFor(0.2f, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const double s = std::sin(TwoPi * f * t) * std::exp(-38.0 * t) +
                         0.4 * std::sin(TwoPi * f * 2.7 * t) * std::exp(-70.0 * t);
        const float tail = std::clamp((0.2f - t) / 0.02f, 0.0f, 1.0f);
        out[i] = vel * tail * static_cast<float>(s) * std::min(t / 0.0005f, 1.0f);
    }
    return out;
}

} // namespace

// MIDI note 69 is 440 Hz and twelve steps double it, so 57 gives 220 Hz. Fractional notes work
// too.
double Voices::Frequency(float midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

std::vector<float> Voices::Render(Instrument instrument, float midi, float held, float velocity,
                                  int rate, std::uint32_t seed) {
    std::vector<float> voice = Unfaded(instrument, midi, held, velocity, rate, seed);
    // Every note fades in over a millisecond and a half: crisp, but never a hard step.
    const std::size_t fade = std::min(voice.size(), FramesFor(0.0015f, rate));
    for (std::size_t i = 0; i < fade; ++i) {
        voice[i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return voice;
}

// The drums, apart from the wood block, drop both pitch and held time here. A value outside the
// enumeration gives an empty voice, which is silent.
std::vector<float> Voices::Unfaded(Instrument instrument, float midi, float held, float velocity,
                                   int rate, std::uint32_t seed) {
    const double f = Frequency(midi);
    switch (instrument) {
    case Instrument::Marimba:
        return Marimba(f, held, velocity, rate);
    case Instrument::Bell:
        return Bell(f, held, velocity, rate);
    case Instrument::Pluck:
        return String(f, held, velocity, rate, seed, 0.55f, 1.2f);
    case Instrument::PluckBass:
        // A low brightness and a ring of 0.5 seconds instead of 1.2 set the bass apart from Pluck,
        // which uses the same string model.
        return String(f, held, velocity * 1.3f, rate, seed, 0.1f, 0.5f);
    case Instrument::Tuba:
        return Tuba(f, held, velocity, rate);
    case Instrument::SquareLead:
        return SquareLead(f, held, velocity, rate);
    case Instrument::PulseArp:
        return PulseArp(f, held, velocity, rate);
    case Instrument::SawLead:
        return SawLead(f, held, velocity, rate);
    case Instrument::DriveChord:
        return DriveChord(f, held, velocity, rate);
    case Instrument::Pad:
        return Pad(f, held, velocity, rate);
    case Instrument::Flute:
        return Flute(f, held, velocity, rate, seed);
    case Instrument::SubBass:
        return SubBass(f, held, velocity, rate);
    case Instrument::SawBass:
        return SawBass(f, held, velocity, rate);
    case Instrument::Kick:
        return Kick(velocity, rate);
    case Instrument::Snare:
        return Snare(velocity, rate, seed);
    case Instrument::Clap:
        return Clap(velocity, rate, seed);
    case Instrument::HatClosed:
        return NoiseHit(velocity * 0.5f, rate, seed, Biquad::Kind::HighPass, 7500.0f, 0.7f, 60.0f,
                        0.08f);
    case Instrument::HatOpen:
        // Differs from the closed hat mainly in its decay of 9 instead of 60, so it hisses on for
        // most of its 0.4 seconds.
        return NoiseHit(velocity * 0.4f, rate, seed, Biquad::Kind::HighPass, 7000.0f, 0.7f, 9.0f,
                        0.4f);
    case Instrument::Crash:
        return NoiseHit(velocity * 0.45f, rate, seed, Biquad::Kind::HighPass, 4500.0f, 0.6f, 2.6f,
                        1.6f);
    case Instrument::Shaker:
        return NoiseHit(velocity * 0.45f, rate, seed, Biquad::Kind::BandPass, 6000.0f, 1.2f, 35.0f,
                        0.1f);
    case Instrument::WoodBlock:
        return WoodBlock(f, velocity, rate);
    }
    return {};
}

// The share of a voice that Song::Render feeds to the reverb, before the theme's own wet amount
// applies: a pad at 0.5 with a wet mix of 0.4 ends at 0.2. Low instruments stay nearly dry,
// because reverb on deep notes blurs the mix.
float Voices::ReverbSend(Instrument instrument) {
    switch (instrument) {
    case Instrument::Kick:
    case Instrument::SubBass:
    case Instrument::SawBass:
    case Instrument::PluckBass:
    case Instrument::Tuba:
        return 0.05f;
    case Instrument::HatClosed:
    case Instrument::Shaker:
        return 0.1f;
    case Instrument::Flute:
    case Instrument::Pad:
    case Instrument::Bell:
        return 0.5f;
    // Catches the leads, plucks and remaining drums; a new instrument gets this amount too unless
    // it is listed above.
    default:
        return 0.25f;
    }
}

} // namespace soundbank
