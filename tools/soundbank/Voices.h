// The instruments of the game's music: each renders one note as a mono signal, including the
// ring-out after the note is released.
#pragma once

#include <cstdint>
#include <vector>

namespace soundbank {

enum class Instrument {
    Marimba,    // wooden mallet, warm and short
    Bell,       // glockenspiel-like sparkle
    Pluck,      // plucked string (guitar, harp)
    PluckBass,  // plucked upright bass
    Tuba,       // round brass bass for an oom-pah
    SquareLead, // chiptune lead with vibrato
    PulseArp,   // thin pulse for fast arpeggios
    SawLead,    // bright synth lead
    DriveChord, // overdriven saw, like a guitar
    Pad,        // soft detuned strings
    Flute,      // breathy sine with vibrato
    SubBass,    // round synth bass
    SawBass,    // growling filtered saw bass
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Crash,
    Shaker,
    WoodBlock,
};

class Voices {
  public:
    // One note of `instrument` at MIDI pitch `midi`, held for `held` seconds at `velocity`
    // (0 to 1); `seed` makes noise-based instruments differ from note to note but never from
    // run to run.
    static std::vector<float> Render(Instrument instrument, float midi, float held, float velocity,
                                     int sampleRate, std::uint32_t seed);

    // How much of the instrument goes to the reverb (0 to 1).
    static float ReverbSend(Instrument instrument);

    static double Frequency(float midi);

  private:
    static std::vector<float> Unfaded(Instrument instrument, float midi, float held, float velocity,
                                      int sampleRate, std::uint32_t seed);
};

} // namespace soundbank
