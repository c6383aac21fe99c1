// A small stereo room reverb (parallel comb filters into series all-pass filters). It is
// run over a loop twice, so the tail that rings past the loop's end is heard at its start.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"

#include <vector>

namespace engine {

class Reverb {
  public:
    // `roomSize` 0 to 1 (decay), `damping` 0 to 1 (darker tail).
    Reverb(int sampleRate, float roomSize, float damping);

    // The wet signal of `input` (stereo) treated as an endless loop: the reverb runs over it
    // once to fill its memory and the second pass is returned.
    AudioBuffer ProcessLoop(const AudioBuffer& input);

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };

    float ProcessChannel(int channel, float x);

    float m_Feedback;
    float m_Damping;
    std::vector<Comb> m_Combs[2];
    std::vector<AllPass> m_AllPasses[2];
};

} // namespace engine
