// The current run's clock: the duration of the current frame, the fixed physics step, the game
// clock and the frame counter. The engine loop writes it; everything else reads it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    // Seconds of the current frame; inside a physics step, the fixed step.
    static float DeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Game clock: seconds of all frames so far.
    static float TimeSinceStart();
    // Number of the current frame, counting from 1; 0 before the first frame.
    static std::uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Fixed (physics) steps run so far; inside a step, its number counting from 1.
    static std::uint64_t FixedStepCount();
    // How far the frame has gone past the last fixed step, as a share of a step (0 to 1): the
    // drawn world is that far between the last two physics states.
    static float StepFraction();

  private:
    friend class Engine;
    static void BeginFrame(double deltaSeconds);
    static void SetInFixedStep(bool inFixedStep);
    static void BeginFixedStep();
    static void SetStepFraction(float fraction);
};

} // namespace engine
