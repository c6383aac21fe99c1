// A block of synthesised sound: interleaved float samples (-1 to 1) with a channel count and
// a sample rate. Synthesis mixes into it; WavFile writes it out.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class AudioBuffer {
  public:
    AudioBuffer(int channels, int sampleRate, std::size_t frames);

    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    std::size_t Frames() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    double Seconds() const { return static_cast<double>(Frames()) / m_SampleRate; }

    float At(std::size_t frame, int channel) const;
    void Set(std::size_t frame, int channel, float value);
    // Adds `value` at `frame`; frames past the end wrap to the start, so a loop can be
    // mixed with notes that ring over its end.
    void MixWrapped(std::size_t frame, int channel, float value);

    // Adds a mono signal from `start` on, spread over the channels by `pan` (-1 left, 1 right)
    // with equal power; the part past the end wraps to the start.
    void MixMonoWrapped(std::size_t start, const std::vector<float>& mono, float gain, float pan);

    float Peak() const;
    float Rms() const;
    void Scale(float gain);

    const std::vector<float>& Samples() const { return m_Samples; }
    std::vector<float>& Samples() { return m_Samples; }

  private:
    int m_Channels;
    int m_SampleRate;
    std::vector<float> m_Samples;
};

} // namespace engine
