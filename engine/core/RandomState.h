// One run's uniform random source, kept by its engine and seeded from its options.
#pragma once

#include <random>

namespace engine {

struct RandomState {
    std::mt19937 generator{5489u};
};

// The current run's random source (there must be one).
RandomState& CurrentRandom();

} // namespace engine
