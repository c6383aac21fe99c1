// The last stage of the mix, which keeps many overlapping sounds from clipping. Every sound is
// scaled to its level times `Headroom` before the channels are summed, so the 16-bit sum has
// room for several loud sounds at once; the limiter then brings the sum back up by
// 1 / `Headroom`, lowering its gain at once wherever that would pass `Ceiling` and letting it
// recover over `ReleaseSeconds`. A sound alone below the ceiling comes out at its own level.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class AudioLimiter {
  public:
    static constexpr float Headroom = 0.25f;
    static constexpr int Ceiling = 32000; // of 32767
    static constexpr float ReleaseSeconds = 0.1f;

    AudioLimiter(int sampleRate, int channels);

    // One sound's samples (interleaved 16-bit), scaled by `level` × `Headroom` before mixing.
    static void ScaleVoice(std::int16_t* samples, std::size_t count, float level);

    // The summed samples (interleaved frames of `channels`), brought back to full level and
    // limited in place.
    void Process(std::int16_t* samples, std::size_t count);

    // Samples of the sum that reached full scale before the limiter: the sum itself clipped.
    std::uint64_t SaturatedInput() const { return m_Saturated; }

  private:
    int m_Channels;
    float m_Release; // gain recovered per frame, as a factor towards 1
    float m_Gain = 1;
    std::uint64_t m_Saturated = 0;
};

} // namespace engine
