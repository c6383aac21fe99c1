/*
 * Gives access to the current run's TimeState and keeps nothing itself. BeginFrame moves the frame
 * length, game clock and frame counter on together. While the fixed-step flag is set, DeltaTime
 * answers with the fixed step, so the same code works in both kinds of update.
 */
#include "engine/core/Time.h"

#include "engine/core/TimeState.h"

namespace engine {
namespace {

TimeState& TheClock() {
    return CurrentTime();
}

} // namespace

float Time::DeltaTime() {
    const TimeState& clock = TheClock();
    return clock.inFixedStep ? clock.fixedDeltaTime : static_cast<float>(clock.deltaTime);
}

float Time::FixedDeltaTime() {
    return TheClock().fixedDeltaTime;
}

void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN steps are ignored and the old step stays.
    if (seconds > 0.0f) {
        TheClock().fixedDeltaTime = seconds;
    }
}

float Time::TimeSinceStart() {
    return static_cast<float>(TheClock().timeSinceStart);
}

std::uint64_t Time::FrameCount() {
    return TheClock().frameCount;
}

int Time::TargetFrameRate() {
    return TheClock().targetFrameRate;
}

void Time::SetTargetFrameRate(int framesPerSecond) {
    TheClock().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 60;
}

void Time::BeginFrame(double deltaSeconds) {
    TimeState& clock = TheClock();
    clock.deltaTime = deltaSeconds;
    // Summed in double to keep rounding small over long runs; only the getter narrows to float.
    clock.timeSinceStart += deltaSeconds;
    ++clock.frameCount;
}

void Time::SetInFixedStep(bool inFixedStep) {
    TheClock().inFixedStep = inFixedStep;
}

std::uint64_t Time::FixedStepCount() {
    return TheClock().fixedSteps;
}

float Time::StepFraction() {
    return TheClock().stepFraction;
}

void Time::BeginFixedStep() {
    ++TheClock().fixedSteps;
}

void Time::SetStepFraction(float fraction) {
    TheClock().stepFraction = fraction;
}

} // namespace engine
