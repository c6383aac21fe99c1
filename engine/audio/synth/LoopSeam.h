// Turns a sound rendered a little longer than its loop into a loop that repeats without a
// click: the overhang past the loop's end is cross-faded into its start.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"

#include <cstddef>

namespace engine {

class LoopSeam {
  public:
    // `rendered` holds at least `loopFrames` + `fadeFrames` frames. The result has `loopFrames`
    // frames; its last frame runs on into its first exactly as the rendering ran on.
    static AudioBuffer Close(const AudioBuffer& rendered, std::size_t loopFrames,
                             std::size_t fadeFrames);

    // The jump between the last and the first frame, and the largest jump between
    // neighbouring frames inside the loop that is exceeded by only `share` (0 to 1) of them.
    static float SeamJump(const AudioBuffer& loop);
    static float StepPercentile(const AudioBuffer& loop, float share);
};

} // namespace engine
