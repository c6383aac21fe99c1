// A chord named the way musicians write it ("F", "Am", "Bb", "B7", "Fmaj7", "Dsus4", "E5"),
// as a root pitch class and the intervals above it.
#pragma once

#include <string_view>
#include <vector>

namespace soundbank {

class Chord {
  public:
    // Throws std::invalid_argument for a name it does not know.
    static Chord Parse(std::string_view name);
    // A pitch name with octave ("C#5", "Bb3") as a MIDI number; throws when malformed.
    static int Pitch(std::string_view name);

    int Root() const { return m_Root; } // pitch class, 0 = C
    const std::vector<int>& Intervals() const { return m_Intervals; }

    // The root in the octave starting at MIDI `low` (low <= result < low + 12).
    int RootFrom(int low) const;
    // The chord's tones in close position, each within [low, low + 12), lowest first.
    std::vector<int> Voiced(int low) const;
    // The chord tones from `low` upwards over `octaves` octaves, lowest first.
    std::vector<int> Spread(int low, int octaves) const;

  private:
    int m_Root = 0;
    std::vector<int> m_Intervals;
};

} // namespace soundbank
