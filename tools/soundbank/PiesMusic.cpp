// Pies: a cheerful bakery-fair tune. Tuba on the beat, plucked chords after it, a marimba
// melody with a glockenspiel joining in the second half.
#include "tools/soundbank/ThemeMusic.h"

namespace soundbank {

// Sixteen bars at 124 bpm give 64 beats, or just under 31 seconds. Both melodies fill 32 beats,
// rests included, so the second half of the tune meets bar 8 of the patterns.
Song ThemeMusic::Pies() {
    Song song(124.0, 16);
    const auto a = ParseBars("F Am Bb C F Dm Gm,C F");
    // A comma splits a bar between two chords: in "Gm,C" steps 0 to 7 use Gm and steps 8 to 15 use
    // C.
    const auto b = ParseBars("Bb C Am Dm Gm C F,Dm Gm,C");
    const char* melodyA = "C5:.5 F5:.5 A5:.5 G5:.5 F5:1 C5:1 "
                          "E5:.5 A5:.5 C6:1 A5:1 E5:1 "
                          "D5:.5 F5:.5 Bb5:1 A5:.5 G5:.5 F5:1 "
                          "E5:1 G5:.5 E5:.5 C5:1 R:1 "
                          "C5:.5 F5:.5 A5:.5 G5:.5 F5:1 A5:1 "
                          "D6:.5 C6:.5 A5:1 F5:.5 A5:.5 D5:1 "
                          "Bb5:.5 A5:.5 G5:1 E5:.5 F5:.5 G5:1 "
                          "F5:2 R:.5 C5:.5 D5:.5 E5:.5";
    const char* melodyB = "F5:1 D5:.5 F5:.5 Bb5:1.5 A5:.5 "
                          "G5:1 E5:.5 G5:.5 C6:1.5 Bb5:.5 "
                          "A5:1 E5:.5 A5:.5 C6:1 A5:1 "
                          "F5:1 E5:.5 D5:.5 A4:2 "
                          "Bb4:.5 D5:.5 G5:.5 F5:.5 D5:1 Bb4:1 "
                          "C5:.5 E5:.5 G5:.5 A5:.5 Bb5:1 G5:1 "
                          "A5:1 F5:1 D5:.5 E5:.5 F5:1 "
                          "G5:1 Bb5:1 G5:.5 E5:.5 C5:1";
    song.AddMelody(0, melodyA, Instrument::Marimba, 0.8f, 0.1f);
    song.AddMelody(32, melodyB, Instrument::Marimba, 0.8f, 0.1f);
    // Doubles the marimba an octave higher, far softer and on the other side; both lines read the
    // same phrase, so they cannot drift apart.
    song.AddMelody(32, melodyB, Instrument::Bell, 0.22f, -0.25f, 12);

    const Song::Part tuba{Song::Role::Bass, Instrument::Tuba, 0.6f, 0.0f, 41};
    const Song::Part pah{Song::Role::Chords, Instrument::Pluck, 0.32f, -0.2f, 60};
    const Song::Part kick{Song::Role::Drum, Instrument::Kick, 0.7f, 0.0f, 36};
    const Song::Part clap{Song::Role::Drum, Instrument::Clap, 0.3f, 0.1f, 60};
    const Song::Part shaker{Song::Role::Drum, Instrument::Shaker, 0.6f, 0.3f, 60};
    for (const auto& [first, bars] : {std::pair{0, a}, std::pair{8, b}}) {
        // In a split bar the 'f' on step 8 belongs to the second chord: over "Gm,C" the tuba plays
        // G as the root of Gm, then G as the fifth of C. The dots after '_' extend nothing.
        Repeat(song, first, bars, "r..._...f..._...", tuba);
        // The chords fall on beats two and four, in the gaps the tuba leaves, so the two patterns
        // must be changed together.
        Repeat(song, first, bars, "____x...____x...", pah);
        Repeat(song, first, bars, "x.......x.......", kick);
        Repeat(song, first, bars, "....x.......x...", clap);
        Repeat(song, first, bars, "x.o.x.o.x.o.x.oo", shaker);
    }
    return song;
}

} // namespace soundbank
