// The music of the four themes, composed as loops of more than thirty seconds, and their
// rendering. Themes are numbered as in the game: Pies 0, Barriers 1, Geometric 2, Woods 3.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"
#include "tools/soundbank/Song.h"

namespace soundbank {

class ThemeMusic {
  public:
    static Song Pies();      // bouncy oom-pah on marimba, F major
    static Song Barriers();  // driving road rock, E minor
    static Song Geometric(); // neon synth-pop with a chip lead, A minor
    static Song Woods();     // flute and plucked guitars, G major

    // The theme's loop as a stereo buffer; throws std::out_of_range for an unknown theme.
    static engine::AudioBuffer Render(int theme, int sampleRate);

    // Applies `steps` to every bar of `bars` from bar `first` on.
    static void Repeat(Song& song, int first, const std::vector<std::vector<Chord>>& bars,
                       std::string_view steps, const Song::Part& part);
};

} // namespace soundbank
