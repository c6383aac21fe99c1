#include "engine/core/Random.h"

#include "engine/core/RandomState.h"

#include <algorithm>
#include <limits>
#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    return CurrentRandom().generator;
}

} // namespace

void Random::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // mt19937 yields every 32-bit value, so dividing by the largest one reaches both 0 and 1.
    constexpr double largest = std::numeric_limits<std::uint32_t>::max();
    return static_cast<float>(static_cast<double>(Generator()()) / largest);
}

float Random::Range(float a, float b) {
    const float value = a + (b - a) * Value();
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
    std::uniform_int_distribution<int> distribution(std::min(a, b), std::max(a, b));
    return distribution(Generator());
}

} // namespace engine
