#include "engine/core/Time.h"

namespace engine {
namespace {

struct Clock {
    double deltaTime = 0.0;
    float fixedDeltaTime = 0.02f;
    double timeSinceStart = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
    std::uint64_t fixedSteps = 0;
    float stepFraction = 0.0f;
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

} // namespace

float Time::DeltaTime() {
    const Clock& clock = TheClock();
    return clock.inFixedStep ? clock.fixedDeltaTime : static_cast<float>(clock.deltaTime);
}

float Time::FixedDeltaTime() {
    return TheClock().fixedDeltaTime;
}

void Time::SetFixedDeltaTime(float seconds) {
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

void Time::Reset(float fixedStep, int framesPerSecond) {
    TheClock() = Clock{};
    SetFixedDeltaTime(fixedStep);
    SetTargetFrameRate(framesPerSecond);
}

void Time::BeginFrame(double deltaSeconds) {
    Clock& clock = TheClock();
    clock.deltaTime = deltaSeconds;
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
