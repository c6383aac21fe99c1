/*
 * Turns chord and pitch names into semitone numbers. Parsing strips the note letter and accidental
 * first, and what remains selects the intervals or the octave. The voicing methods then place the
 * stored root and intervals at or above a given low pitch.
 */
#include "tools/soundbank/Chord.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace soundbank {

namespace {

// Consumes the letter and accidental from the caller's view, so the caller goes on with the rest.
int PitchClass(std::string_view& name) {
    static constexpr int Naturals[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        throw std::invalid_argument("no note letter");
    }
    int pc = Naturals[name[0] - 'A'];
    name.remove_prefix(1);
    if (!name.empty() && (name[0] == '#' || name[0] == 'b')) {
        pc += name[0] == '#' ? 1 : -1;
        name.remove_prefix(1);
    }
    // Keeps the result within 0 to 11: B# gives 12 and becomes 0.
    return (pc + 12) % 12;
}

// Shifts by whole octaves until the pitch lies in [low, low + 12).
int Wrap(int pitch, int low) {
    while (pitch < low) {
        pitch += 12;
    }
    while (pitch >= low + 12) {
        pitch -= 12;
    }
    return pitch;
}

} // namespace

Chord Chord::Parse(std::string_view name) {
    const std::string original(name);
    Chord chord;
    try {
        chord.m_Root = PitchClass(name);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("unknown chord: " + original);
    }
    if (name.empty()) {
        chord.m_Intervals = {0, 4, 7};
    } else if (name == "m") {
        chord.m_Intervals = {0, 3, 7};
    } else if (name == "7") {
        chord.m_Intervals = {0, 4, 7, 10};
    } else if (name == "maj7") {
        chord.m_Intervals = {0, 4, 7, 11};
    } else if (name == "m7") {
        chord.m_Intervals = {0, 3, 7, 10};
    } else if (name == "sus4") {
        chord.m_Intervals = {0, 5, 7};
    } else if (name == "5") {
        chord.m_Intervals = {0, 7};
    } else {
        throw std::invalid_argument("unknown chord: " + original);
    }
    return chord;
}

int Chord::Pitch(std::string_view name) {
    const std::string original(name);
    try {
        const int pc = PitchClass(name);
        if (name.size() != 1 || name[0] < '0' || name[0] > '8') {
            throw std::invalid_argument("octave");
        }
        // C#5 gives (5 + 1) * 12 + 1 = 73.
        return (name[0] - '0' + 1) * 12 + pc;
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("bad pitch: " + original);
    }
}

int Chord::RootFrom(int low) const {
    return Wrap(m_Root, low);
}

std::vector<int> Chord::Voiced(int low) const {
    std::vector<int> tones;
    for (int interval : m_Intervals) {
        tones.push_back(Wrap(m_Root + interval, low));
    }
    // Wrapping can put the fifth below the root: F from 60 yields 65, 69, 60, sorted to 60, 65,
    // 69.
    std::sort(tones.begin(), tones.end());
    return tones;
}

std::vector<int> Chord::Spread(int low, int octaves) const {
    std::vector<int> tones;
    const int root = RootFrom(low);
    for (int o = 0; o < octaves; ++o) {
        for (int interval : m_Intervals) {
            // Not wrapped, and intervals stay below 12, so the order is ascending: E5 from 40 over
            // two octaves gives 40, 47, 52, 59.
            tones.push_back(root + interval + 12 * o);
        }
    }
    return tones;
}

} // namespace soundbank
