// Barriers: driving road rock. Chugging saw bass, overdriven chords, a bright synth lead and
// a full drum kit; three sections of eight bars.
#include "tools/soundbank/ThemeMusic.h"

namespace soundbank {

// Builds the piece as A, B, A from three eight-bar sections. Melodies are placed by beat and the
// accompaniment by bar: a section is 8 bars of 4 beats, so sections start at beats 0, 32 and 64,
// or bars 0, 8 and 16. Changing a section's length means changing both sets of numbers.
Song ThemeMusic::Barriers() {
    Song song(140.0, 24);
    const auto a = ParseBars("Em C G D Em C G D");
    const auto b = ParseBars("C D Em Em C D B7 B7");
    // Overdriven chords sound clean only as power chords (root and fifth).
    const auto powerA = ParseBars("E5 C5 G5 D5 E5 C5 G5 D5");
    // Follows the roots of b bar by bar and must stay in step with it. B5 is a power chord here,
    // whereas in the melody strings it is a pitch with its octave.
    const auto powerB = ParseBars("C5 D5 E5 E5 C5 D5 B5 B5");
    const char* melodyA = "E5:.5 G5:.5 B5:1 A5:.5 G5:.5 F#5:.5 G5:.5 "
                          "E5:1.5 C5:.5 E5:1 G5:1 "
                          "D5:.5 G5:.5 B5:1 D6:1 B5:1 "
                          "A5:1.5 F#5:.5 D5:1 R:1 "
                          "E5:.5 G5:.5 B5:1 A5:.5 G5:.5 F#5:.5 G5:.5 "
                          "E5:1 G5:1 C6:1 B5:.5 A5:.5 "
                          "B5:1 D6:.5 B5:.5 G5:1 A5:1 "
                          "F#5:1.5 E5:.5 D5:1 F#5:1";
    // The last two bars use only the notes of B7 (B, D#, F#, A), which lead back to the E minor
    // that opens the next section.
    const char* melodyB = "G5:1.5 E5:.5 G5:1 A5:1 "
                          "F#5:1.5 D5:.5 F#5:1 A5:1 "
                          "B5:1.5 G5:.5 E5:1 B5:1 "
                          "A5:.5 G5:.5 F#5:.5 G5:.5 E5:2 "
                          "E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1 "
                          "F#5:.5 A5:.5 D6:1 C6:.5 B5:.5 A5:1 "
                          "B4:1.5 D#5:.5 F#5:1 B5:1 "
                          "A5:1 F#5:1 D#5:1 B4:1";
    song.AddMelody(0, melodyA, Instrument::SawLead, 0.8f, 0.15f);
    song.AddMelody(32, melodyB, Instrument::SawLead, 0.8f, 0.15f);
    song.AddMelody(64, melodyA, Instrument::SawLead, 0.75f, 0.15f);
    // Doubles the lead in the closing section: the same string from the same beat, in a second
    // voice.
    song.AddMelody(64, melodyA, Instrument::SquareLead, 0.3f, -0.3f, -12);

    const Song::Part bass{Song::Role::Bass, Instrument::SawBass, 0.5f, 0.0f, 40};
    const Song::Part chords{Song::Role::Chords, Instrument::DriveChord, 0.4f, -0.25f, 52};
    const Song::Part pad{Song::Role::Chords, Instrument::Pad, 0.3f, 0.3f, 59};
    const Song::Part kick{Song::Role::Drum, Instrument::Kick, 0.6f, 0.0f, 36};
    const Song::Part snare{Song::Role::Drum, Instrument::Snare, 0.55f, 0.05f, 60};
    const Song::Part hat{Song::Role::Drum, Instrument::HatClosed, 0.75f, 0.35f, 60};
    const Song::Part open{Song::Role::Drum, Instrument::HatOpen, 0.35f, 0.35f, 60};
    const Song::Part crash{Song::Role::Drum, Instrument::Crash, 0.5f, -0.3f, 60};
    for (const auto& [first, bars] : {std::pair{0, a}, std::pair{8, b}, std::pair{16, a}}) {
        // The middle section is recognised by its first bar, so this must change if the sections
        // move.
        const bool chorus = first == 8;
        // Each pattern has 16 characters for one bar, four to a beat.
        Repeat(song, first, bars, chorus ? "r.r.r.r.f.f.o.r." : "r.r.r.r.r.r.r.o.", bass);
        Repeat(song, first, chorus ? powerB : powerA, "x..x..x...x..x..", chords);
        Repeat(song, first, bars, chorus ? "x...x...x...x..." : "x.....x.x.....x.", kick);
        Repeat(song, first, bars, "x.o.x.o.x.o.x.o.", hat);
        // Written out instead of using Repeat because the last bar of a section, 7, 15 or 23, gets
        // a busier fill. The chord list restarts with each section, hence the index bar - first:
        // bar 15 takes chord 7.
        for (int bar = first; bar < first + 8; ++bar) {
            const bool fill = bar == first + 7;
            song.AddPattern(bar, bars[static_cast<std::size_t>(bar - first)],
                            fill ? "....x.......xoxx" : "....x.......x...", snare);
        }
        // Strikes once, on the first step of the section.
        song.AddPattern(first, bars[0], "x...............", crash);
        if (chorus) {
            Repeat(song, first, bars, "..x...x...x...x.", open);
        }
        // The pad sets the closing section apart from the opening one, which has the same chords.
        if (first == 16) {
            Repeat(song, first, bars, "x...............", pad);
        }
    }
    return song;
}

} // namespace soundbank
