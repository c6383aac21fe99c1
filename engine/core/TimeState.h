// One run's clock, kept by its engine: what Time reads and the engine loop writes.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    double deltaTime = 0.0;
    float fixedDeltaTime = 0.02f;
    double timeSinceStart = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
    std::uint64_t fixedSteps = 0;
    float stepFraction = 0.0f;
};

// The current run's clock (there must be one).
TimeState& CurrentTime();

} // namespace engine
