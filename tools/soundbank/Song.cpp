/*
 * Turns short texts of notes, chords and steps into a list of timed notes, and that list into a
 * stereo loop at a set loudness. Melodies and patterns both end in Song::Add, with times kept in
 * beats until Render converts them to sample positions. Render mixes a dry buffer and a reverb
 * send side by side, joins them, then levels and limits the result. The order in which notes are
 * added matters, because a note's index seeds its noise and its strength.
 */
#include "tools/soundbank/Song.h"

#include "engine/audio/synth/Biquad.h"
#include "engine/audio/synth/Noise.h"
#include "engine/audio/synth/Reverb.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace soundbank {

namespace {

// Spaces and line breaks split words whatever the separator is, and runs of separators yield no
// empty words, so "Gm,,C" gives two words and an empty text none.
std::vector<std::string> Words(std::string_view text, char separator) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == separator || c == ' ' || c == '\n') {
            if (!current.empty()) {
                words.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        words.push_back(current);
    }
    return words;
}

// Leaves samples up to 0.8 untouched and bends the rest into the remaining 0.2, with no kink in
// slope at the knee: 1.0 becomes about 0.952. The sign is put back at the end.
float SoftLimit(float x) {
    constexpr float Knee = 0.8f;
    const float magnitude = std::fabs(x);
    if (magnitude <= Knee) {
        return x;
    }
    const float limited = Knee + (1.0f - Knee) * std::tanh((magnitude - Knee) / (1.0f - Knee));
    return x < 0 ? -limited : limited;
}

// Loudness as a phone speaker conveys it: the deep bass, which small speakers barely play,
// is left out of the measure, so a bass-heavy mix does not bury its melody.
float AudibleRms(const engine::AudioBuffer& buffer) {
    // A filter remembers past samples, so each channel needs its own.
    engine::Biquad left(engine::Biquad::Kind::HighPass, buffer.SampleRate(), 200.0f);
    engine::Biquad right(engine::Biquad::Kind::HighPass, buffer.SampleRate(), 200.0f);
    double sum = 0.0;
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        const double l = left.Process(buffer.At(i, 0));
        // The last channel stands for the right one; a mono buffer is thus measured twice, which
        // leaves the average unchanged.
        const double r = right.Process(buffer.At(i, buffer.Channels() - 1));
        sum += l * l + r * r;
    }
    return buffer.Frames() == 0
               ? 0.0f
               : static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(buffer.Frames()))));
}

} // namespace

// The tempo must be above zero, as lengths in seconds are found by dividing by it.
Song::Song(double bpm, int bars, int beatsPerBar)
    : m_Bpm(bpm), m_Bars(bars), m_BeatsPerBar(beatsPerBar) {}

void Song::Add(const Note& note) {
    m_Notes.push_back(note);
}

double Song::AddMelody(double beat, std::string_view phrase, Instrument instrument, float velocity,
                       float pan, int transpose) {
    for (const std::string& word : Words(phrase, ' ')) {
        const auto colon = word.find(':');
        if (colon == std::string::npos) {
            throw std::invalid_argument("melody step without length: " + word);
        }
        // std::stod itself throws std::invalid_argument when no number follows the colon.
        const double beats = std::stod(word.substr(colon + 1));
        const std::string pitch = word.substr(0, colon);
        if (pitch != "R") {
            // Legato: each note is held for most of its length.
            Add(Note{beat, beats * 0.92, static_cast<float>(Chord::Pitch(pitch) + transpose),
                     velocity, instrument, pan});
        }
        beat += beats;
    }
    return beat;
}

void Song::AddPattern(int bar, const std::vector<Chord>& chords, std::string_view steps,
                      const Part& part) {
    if (steps.size() != 16 || chords.empty()) {
        throw std::invalid_argument("a pattern has 16 steps over at least one chord");
    }
    const double stepBeats = static_cast<double>(m_BeatsPerBar) / 16.0;
    const double barStart = static_cast<double>(bar * m_BeatsPerBar);
    // Indices rather than pointers, since adding notes may move the vector's storage. The list
    // starts empty for each bar, so a '.' on step 0 cannot extend a note of the bar before.
    std::vector<std::size_t> open; // notes started by the last step, extended by '.'
    std::size_t arpIndex = 0;
    for (std::size_t s = 0; s < 16; ++s) {
        const char c = steps[s];
        if (c == '.') {
            for (std::size_t n : open) {
                m_Notes[n].beats += stepBeats;
            }
            continue;
        }
        open.clear();
        if (c == '_') {
            continue;
        }
        // Integer division shares the steps out: with two chords step 7 gives 14 / 16 = 0 and step
        // 8 gives 16 / 16 = 1.
        const Chord& chord = chords[s * chords.size() / 16];
        const double beat = barStart + static_cast<double>(s) * stepBeats;
        std::vector<int> pitches;
        float velocity = part.velocity;
        switch (part.role) {
        case Role::Drum:
            pitches = {part.low};
            // A drum or chord step that is not '.', '_' or 'o' sounds at full strength; the bass
            // alone rejects unknown letters.
            velocity *= c == 'o' ? 0.55f : 1.0f;
            break;
        case Role::Bass: {
            const int root = chord.RootFrom(part.low);
            const int third = root + chord.Intervals()[1 % chord.Intervals().size()];
            // Semitones above the root, in the same order as the letters in `codes`; the two must
            // be changed together. 't' is found at index 3 and so takes the chord's own third.
            const int offsets[] = {0, 7, 12, third - root, -5};
            const std::string_view codes = "rfotl";
            const auto code = codes.find(c);
            if (code == std::string_view::npos) {
                throw std::invalid_argument(std::string("bass step ") + c);
            }
            pitches = {root + offsets[code]};
            break;
        }
        case Role::Chords:
            pitches = chord.Voiced(part.low);
            velocity *= c == 'o' ? 0.6f : 1.0f;
            break;
        case Role::Arpeggio: {
            const std::vector<int> tones = chord.Spread(part.low, 2);
            // The index moves on only when a tone is played and runs through a chord change, so
            // the second chord of a bar continues the climb instead of starting from its lowest
            // tone.
            pitches = {tones[arpIndex++ % tones.size()]};
            break;
        }
        }
        for (int pitch : pitches) {
            open.push_back(m_Notes.size());
            Add(Note{beat, stepBeats, static_cast<float>(pitch), velocity, part.instrument,
                     part.pan});
        }
    }
}

engine::AudioBuffer Song::Render(int sampleRate, float room, float wetMix, float rms) const {
    const double secondsPerBeat = 60.0 / m_Bpm;
    // The length comes from the beat grid alone, not from how long notes ring: 64 beats at 124 bpm
    // and 44100 Hz make 1365677 frames.
    const auto frames = static_cast<std::size_t>(std::llround(Seconds() * sampleRate));
    engine::AudioBuffer dry(2, sampleRate, frames);
    // Kept apart from the dry mix so that each instrument can feed the reverb by its own amount.
    engine::AudioBuffer send(2, sampleRate, frames);
    for (std::size_t i = 0; i < m_Notes.size(); ++i) {
        const Note& note = m_Notes[i];
        const auto start =
            static_cast<std::size_t>(std::llround(note.beat * secondsPerBeat * sampleRate));
        // Depends on the index alone, so a song renders identically each time, while inserting a
        // note changes the touch and noise of those after it.
        const auto seed = static_cast<std::uint32_t>(i * 2654435761u + 12345u);
        // A player never strikes two notes equally hard: each note's strength varies a little,
        // the same way on every rendering.
        const float touch = 0.9f + 0.2f * engine::Noise(seed).Unit();
        const std::vector<float> voice = Voices::Render(
            note.instrument, note.midi, static_cast<float>(note.beats * secondsPerBeat),
            note.velocity * touch, sampleRate, seed);
        dry.MixMonoWrapped(start, voice, 1.0f, note.pan);
        send.MixMonoWrapped(start, voice, Voices::ReverbSend(note.instrument), note.pan);
    }
    engine::Reverb reverb(sampleRate, room, 0.5f);
    const engine::AudioBuffer wet = reverb.ProcessLoop(send);
    for (std::size_t i = 0; i < dry.Samples().size(); ++i) {
        dry.Samples()[i] += wet.Samples()[i] * wetMix;
    }
    const float current = AudibleRms(dry);
    // A silent song is left as it is, which avoids dividing by zero.
    if (current > 0.0f) {
        dry.Scale(rms / current);
    }
    // Limiting has to follow the scaling, which may push peaks past 1. The factor then keeps
    // samples within 0.97.
    for (float& s : dry.Samples()) {
        s = SoftLimit(s) * 0.97f;
    }
    return dry;
}

// "F Gm,C" becomes two bars, the first with one chord and the second with two. A bar of nothing
// but commas yields an empty chord list, which AddPattern refuses.
std::vector<std::vector<Chord>> ParseBars(std::string_view bars) {
    std::vector<std::vector<Chord>> result;
    for (const std::string& bar : Words(bars, ' ')) {
        std::vector<Chord> chords;
        for (const std::string& name : Words(bar, ',')) {
            chords.push_back(Chord::Parse(name));
        }
        result.push_back(chords);
    }
    return result;
}

} // namespace soundbank
