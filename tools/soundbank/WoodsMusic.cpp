// Woods: a walk in the forest. Fingerpicked guitar, upright bass, a wooden flute melody,
// shaker and wood block; a second guitar strums in the second half.
#include "tools/soundbank/ThemeMusic.h"

namespace soundbank {

// Sixteen is the sum of the two eight-bar progressions, placed at bars 0 and 8 further down.
Song ThemeMusic::Woods() {
    Song song(100.0, 16);
    // The comma puts two chords into one bar, so "C,D" keeps this list at eight entries.
    const auto a = ParseBars("G D Em C G D C,D G");
    const auto b = ParseBars("Em C G D C G Am D");
    // Each row adds up to 4 beats, one bar: the first is 1 + 1 + 1.5 + .5. Eight rows make 32
    // beats. The blank ending a row keeps its last note apart from the next row's first, since
    // adjacent literals are joined without a separator.
    const char* melodyA = "D5:1 G5:1 B5:1.5 A5:.5 "
                          "A5:1 F#5:.5 E5:.5 D5:2 "
                          "E5:.5 G5:.5 B5:1 A5:.5 G5:.5 E5:1 "
                          "G5:1 E5:1 C5:1 D5:1 "
                          "B4:1 D5:1 G5:1.5 A5:.5 "
                          "B5:1 A5:.5 F#5:.5 D5:2 "
                          "E5:1 G5:1 F#5:1 A5:1 "
                          "G5:3 R:1";
    const char* melodyB = "B5:1.5 A5:.5 G5:1 E5:1 "
                          "G5:1.5 E5:.5 C5:1 E5:1 "
                          "D5:1 G5:1 B5:1 D6:1 "
                          "C6:1 A5:1 F#5:1 D5:1 "
                          "C6:1 B5:.5 A5:.5 G5:1 E5:1 "
                          "D5:1 G5:1 B5:2 "
                          "A5:1.5 G5:.5 E5:1 C5:1 "
                          "A5:2 F#5:1 E5:1";
    song.AddMelody(0, melodyA, Instrument::Flute, 0.55f, 0.1f);
    // Melodies start at a beat: 8 bars of 4 beats put the second one at 32.
    song.AddMelody(32, melodyB, Instrument::Flute, 0.55f, 0.1f);

    const Song::Part bass{Song::Role::Bass, Instrument::PluckBass, 0.7f, 0.0f, 40};
    const Song::Part picking{Song::Role::Arpeggio, Instrument::Pluck, 0.42f, -0.3f, 55};
    const Song::Part strum{Song::Role::Chords, Instrument::Pluck, 0.22f, 0.35f, 59};
    const Song::Part kick{Song::Role::Drum, Instrument::Kick, 0.45f, 0.0f, 36};
    const Song::Part shaker{Song::Role::Drum, Instrument::Shaker, 0.5f, 0.3f, 60};
    const Song::Part block{Song::Role::Drum, Instrument::WoodBlock, 0.28f, -0.15f, 79};
    // Here the start is a bar, so 8 matches beat 32 above.
    for (const auto& [first, bars] : {std::pair{0, a}, std::pair{8, b}}) {
        Repeat(song, first, bars, "r.......f.......", bass);
        Repeat(song, first, bars, "a.a.a.a.a.a.a.a.", picking);
        Repeat(song, first, bars, "x.......x.......", kick);
        Repeat(song, first, bars, "o.x.o.x.o.x.o.x.", shaker);
        Repeat(song, first, bars, "....x.......x...", block);
        // The strum joins for b only, over the picking.
        if (first == 8) {
            Repeat(song, first, bars, "x.....o...o.x...", strum);
        }
    }
    return song;
}

} // namespace soundbank
