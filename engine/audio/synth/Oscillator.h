// A band-limited oscillator (polyBLEP saw and pulse, plain sine and triangle) driven one sample
// at a time, so its frequency can change on every sample for sweeps and vibrato.
#pragma once

namespace engine {

class Oscillator {
  public:
    enum class Shape { Sine, Triangle, Saw, Pulse };

    // `pulseWidth` (0 to 1) only affects Pulse; `phase` is the start in cycles (0 to 1).
    Oscillator(Shape shape, int sampleRate, float pulseWidth = 0.5f, double phase = 0.0);

    // The next sample (-1 to 1) at `frequency` Hz.
    float Next(double frequency);
    void SetPulseWidth(float pulseWidth) { m_PulseWidth = pulseWidth; }

  private:
    Shape m_Shape;
    double m_SampleRate;
    float m_PulseWidth;
    double m_Phase;
};

} // namespace engine
