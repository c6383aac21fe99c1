/*
 * Lays one step pattern over a run of bars, and composes a theme's song afresh on each call before
 * rendering it with that theme's room and reverb amount at a loudness common to all four.
 */
#include "tools/soundbank/ThemeMusic.h"

#include <stdexcept>

namespace soundbank {

void ThemeMusic::Repeat(Song& song, int first, const std::vector<std::vector<Chord>>& bars,
                        std::string_view steps, const Song::Part& part) {
    // With `first` 8, the list's entry 0 lands in bar 8.
    for (std::size_t b = 0; b < bars.size(); ++b) {
        song.AddPattern(first + static_cast<int>(b), bars[b], steps, part);
    }
}

engine::AudioBuffer ThemeMusic::Render(int theme, int sampleRate) {
    constexpr float Loudness = 0.1f;
    switch (theme) {
    case 0:
        return Pies().Render(sampleRate, 0.5f, 0.3f, Loudness);
    case 1:
        return Barriers().Render(sampleRate, 0.45f, 0.22f, Loudness);
    case 2:
        return Geometric().Render(sampleRate, 0.75f, 0.4f, Loudness);
    case 3:
        return Woods().Render(sampleRate, 0.7f, 0.4f, Loudness);
    default:
        throw std::out_of_range("no music for theme " + std::to_string(theme));
    }
}

} // namespace soundbank
