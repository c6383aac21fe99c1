// A second-order filter (low-pass, high-pass, band-pass) in direct form I; the coefficients
// can be changed while it runs, for filter sweeps.
#pragma once

namespace engine {

class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad(Kind kind, int sampleRate, float frequency, float q = 0.707f);

    // Moves the corner (or centre) frequency; it is kept below the Nyquist frequency.
    void SetFrequency(float frequency, float q);
    float Process(float x);

  private:
    Kind m_Kind;
    float m_SampleRate;
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    float m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

} // namespace engine
