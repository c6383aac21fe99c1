// The current run's uniform random source. Seeded by the engine at start, so a run with the
// same seed draws the same numbers.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(std::uint32_t seed);
    // A float in [a, b], both ends included (the ends may come in either order).
    static float Range(float a, float b);
    // An integer in a..b, both ends included (the ends may come in either order).
    static int Range(int a, int b);
    // A float in [0, 1].
    static float Value();
};

} // namespace engine
