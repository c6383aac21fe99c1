// Geometric: neon synth-pop. Four-on-the-floor drums, an octave-jumping bass, a pulse
// arpeggio with its echo, a soft pad and a chiptune lead.
#include "tools/soundbank/ThemeMusic.h"

namespace soundbank {

namespace {

// A dotted-eighth echo of every note of `instrument`, quieter and on the other side.
void Echo(Song& song, Instrument instrument, double delayBeats, float level, float pan) {
    // Taken as a copy, since Song::Add appends to the very vector Notes() refers to: iterating
    // over that one while adding could leave the iterators dangling, and the echoes would be
    // echoed in turn.
    const std::vector<Note> notes = song.Notes();
    for (const Note& note : notes) {
        if (note.instrument == instrument) {
            // An echo may start beyond the loop: the arpeggio's last step at beat 63.75 is echoed
            // at 64.5 of 64, which relies on the wrapped mixing in Song::Render.
            song.Add(Note{note.beat + delayBeats, note.beats, note.midi, note.velocity * level,
                          instrument, pan});
        }
    }
}

} // namespace

// Two halves of eight bars, 64 beats in all, which at 112 bpm last about 34.3 seconds. Each melody
// must add up to 32 beats to stay in line with its chords.
Song ThemeMusic::Geometric() {
    Song song(112.0, 16);
    const auto a = ParseBars("Am F C G Am F C E");
    const auto b = ParseBars("F G Em Am F G E E");
    const char* melodyA = "E5:.5 A5:.5 C6:.5 B5:.5 A5:1 E5:1 "
                          "F5:.5 A5:.5 C6:.5 A5:.5 G5:1 F5:1 "
                          "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1 "
                          "B5:1.5 A5:.5 G5:1 D5:1 "
                          "E5:.5 A5:.5 C6:.5 B5:.5 A5:1 E6:1 "
                          "D6:.5 C6:.5 A5:1 F5:.5 A5:.5 C6:1 "
                          "E6:1 D6:.5 C6:.5 G5:1 E5:1 "
                          "G#5:1.5 B5:.5 E5:1 G#5:1";
    const char* melodyB = "A5:1.5 C6:.5 F6:1 E6:.5 D6:.5 "
                          "D6:1.5 B5:.5 G5:1 B5:1 "
                          "E6:1 B5:.5 G5:.5 E5:1 G5:1 "
                          "A5:2 C6:1 E6:1 "
                          "F6:1 E6:.5 D6:.5 C6:1 A5:1 "
                          "B5:1 D6:.5 B5:.5 G5:1 A5:.5 B5:.5 "
                          "G#5:1 B5:1 E6:1 D6:1 "
                          "B5:1 G#5:1 E5:1 R:1";
    // Written an octave above where it sounds: the transposition of -12 turns E5 into E4.
    song.AddMelody(0, melodyA, Instrument::SquareLead, 0.7f, 0.05f, -12);
    song.AddMelody(32, melodyB, Instrument::SquareLead, 0.7f, 0.05f, -12);

    const Song::Part bass{Song::Role::Bass, Instrument::SubBass, 0.42f, 0.0f, 33};
    const Song::Part arp{Song::Role::Arpeggio, Instrument::PulseArp, 0.33f, -0.35f, 57};
    const Song::Part pad{Song::Role::Chords, Instrument::Pad, 0.35f, 0.2f, 57};
    const Song::Part kick{Song::Role::Drum, Instrument::Kick, 0.6f, 0.0f, 36};
    const Song::Part snare{Song::Role::Drum, Instrument::Snare, 0.45f, 0.0f, 60};
    const Song::Part clap{Song::Role::Drum, Instrument::Clap, 0.25f, 0.2f, 60};
    const Song::Part hat{Song::Role::Drum, Instrument::HatClosed, 0.65f, 0.3f, 60};
    // The number is the first bar of the half, so the second half's patterns begin at bar 8, beat
    // 32, together with melodyB.
    for (const auto& [first, bars] : {std::pair{0, a}, std::pair{8, b}}) {
        Repeat(song, first, bars, "r.o.r.o.r.o.r.o.", bass);
        Repeat(song, first, bars, "aaaaaaaaaaaaaaaa", arp);
        // The dots hold the chord struck on step 0 for the whole bar, which suits bars of one
        // chord; a second chord in a bar would not be heard here.
        Repeat(song, first, bars, "x...............", pad);
        Repeat(song, first, bars, "x...x...x...x...", kick);
        Repeat(song, first, bars, "....x.......x...", snare);
        Repeat(song, first, bars, "o.x.o.x.o.x.o.x.", hat);
        if (first == 8) {
            Repeat(song, first, bars, "....x.......x..x", clap);
        }
    }
    // Has to come after the loop, as it echoes just the notes already in the song. The delay of
    // 0.75 beats is three steps, and the velocity falls from 0.33 to about 0.12.
    Echo(song, Instrument::PulseArp, 0.75, 0.35f, 0.45f);
    return song;
}

} // namespace soundbank
