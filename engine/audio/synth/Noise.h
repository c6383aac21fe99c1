// Deterministic white noise (xorshift32): the same seed always gives the same samples, so
// synthesised sounds render identically on every machine.
#pragma once

#include <cstdint>

namespace engine {

class Noise {
  public:
    explicit Noise(std::uint32_t seed) : m_State(seed == 0 ? 0x9e3779b9u : seed) {}

    std::uint32_t NextBits() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    // Uniform in [-1, 1).
    float Next() { return static_cast<float>(NextBits() >> 8) / 8388608.0f - 1.0f; }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextBits() >> 8) / 16777216.0f; }

  private:
    std::uint32_t m_State;
};

} // namespace engine
