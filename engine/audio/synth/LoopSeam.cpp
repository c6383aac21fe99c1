/*
 * Turns a rendering that runs past the loop's length into a seamless loop, and measures how smooth
 * the result is. Close blends the overhang into the loop's start. SeamJump gives the step from the
 * last frame back to the first, and StepPercentile gives a typical large step inside the loop to
 * compare it with.
 */
#include "engine/audio/synth/LoopSeam.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace engine {

AudioBuffer LoopSeam::Close(const AudioBuffer& rendered, std::size_t loopFrames,
                            std::size_t fadeFrames) {
    // A fade of 0 is allowed: the blending branch is then never entered, so nothing divides by it.
    if (loopFrames == 0 || fadeFrames > loopFrames || rendered.Frames() < loopFrames + fadeFrames) {
        throw std::invalid_argument("LoopSeam: the rendering must outlast the loop by the fade");
    }
    AudioBuffer loop(rendered.Channels(), rendered.SampleRate(), loopFrames);
    for (std::size_t i = 0; i < loopFrames; ++i) {
        for (int ch = 0; ch < rendered.Channels(); ++ch) {
            float value = rendered.At(i, ch);
            if (i < fadeFrames) {
                // Equal-power fade: the start comes in while the overhang goes out, and at
                // i = 0 only the overhang sounds, which continues the loop's last frame.
                const float t = static_cast<float>(i) / static_cast<float>(fadeFrames);
                const float in = std::sin(t * std::numbers::pi_v<float> / 2.0f);
                const float out = std::cos(t * std::numbers::pi_v<float> / 2.0f);
                // With a loop of 1000 and a fade of 100, frame 50 mixes rendered frames 50 and
                // 1050, each at about 0.707.
                value = value * in + rendered.At(loopFrames + i, ch) * out;
            }
            loop.Set(i, ch, value);
        }
    }
    return loop;
}

float LoopSeam::SeamJump(const AudioBuffer& loop) {
    float jump = 0.0f;
    // The loop must have at least one frame, or this subtraction wraps around.
    const std::size_t last = loop.Frames() - 1;
    for (int ch = 0; ch < loop.Channels(); ++ch) {
        jump = std::max(jump, std::fabs(loop.At(0, ch) - loop.At(last, ch)));
    }
    return jump;
}

// Returns the step size that at most about the given share of steps exceed, taking the larger
// channel's step at each frame. With 101 steps and a share of 0.25, the index is 0.75 * 100 = 75,
// which leaves 25 steps above it.
float LoopSeam::StepPercentile(const AudioBuffer& loop, float share) {
    std::vector<float> steps;
    steps.reserve(loop.Frames());
    for (std::size_t i = 1; i < loop.Frames(); ++i) {
        float step = 0.0f;
        for (int ch = 0; ch < loop.Channels(); ++ch) {
            step = std::max(step, std::fabs(loop.At(i, ch) - loop.At(i - 1, ch)));
        }
        steps.push_back(step);
    }
    if (steps.empty()) {
        return 0.0f;
    }
    const auto index = static_cast<std::size_t>(std::clamp(1.0f - share, 0.0f, 1.0f) *
                                                static_cast<float>(steps.size() - 1));
    // Only the element at index has to be in its sorted place, so a full sort isn't needed.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(index), steps.end());
    return steps[index];
}

} // namespace engine
