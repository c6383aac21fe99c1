// A piece of loop music: notes on a beat grid, written as melodies and step patterns, and
// rendered into a stereo loop whose end runs straight on into its start.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"
#include "tools/soundbank/Chord.h"
#include "tools/soundbank/Voices.h"

#include <string_view>
#include <vector>

namespace soundbank {

struct Note {
    double beat;  // start, in beats from the start of the loop
    double beats; // how long it is held
    float midi;   // pitch
    float velocity;
    Instrument instrument;
    float pan; // -1 left .. 1 right
};

class Song {
  public:
    Song(double bpm, int bars, int beatsPerBar = 4);

    double BeatsTotal() const { return static_cast<double>(m_Bars * m_BeatsPerBar); }
    double Seconds() const { return BeatsTotal() * 60.0 / m_Bpm; }
    int Bars() const { return m_Bars; }
    const std::vector<Note>& Notes() const { return m_Notes; }

    void Add(const Note& note);

    // A phrase such as "C5:1 R:.5 E5:.5" (pitch or R for a rest, a colon, beats) from `beat`
    // on; returns the beat after its last note. Throws std::invalid_argument when malformed.
    double AddMelody(double beat, std::string_view phrase, Instrument instrument, float velocity,
                     float pan, int transpose = 0);

    // One bar of a 16-step pattern over `chords` (one or two per bar, each taking its share of
    // the steps). Step characters: '.' holds the previous note, '_' silences it; for drums
    // 'x' is a hit and 'o' a soft one; for a bass 'r' root, 'f' fifth, 'o' octave, 't' third,
    // 'l' the fifth below; for chords 'x' (and a soft 'o') strike the chord; for an
    // arpeggio 'a' plays the next chord tone upwards.
    enum class Role { Drum, Bass, Chords, Arpeggio };
    struct Part {
        Role role;
        Instrument instrument;
        float velocity;
        float pan;
        int low; // MIDI pitch at the bottom of the part's range (drums: their pitch)
    };
    void AddPattern(int bar, const std::vector<Chord>& chords, std::string_view steps,
                    const Part& part);

    // The loop: notes ringing past the end sound at the start, the reverb's tail too.
    // Loudness above the deep bass is brought to `rms`; peaks are softly limited below 1.
    engine::AudioBuffer Render(int sampleRate, float room, float wetMix, float rms) const;

  private:
    double m_Bpm;
    int m_Bars;
    int m_BeatsPerBar;
    std::vector<Note> m_Notes;
};

// "F Am Gm,C" style bar list: one entry per bar, each one or two chords.
std::vector<std::vector<Chord>> ParseBars(std::string_view bars);

} // namespace soundbank
