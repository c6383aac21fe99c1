/*
 * Feeds a mono mix of the input through two separate filter chains, one per output channel. In
 * each, the combs all take the same sample and their sum then passes through the all-passes in
 * turn. The delay lines and comb stores persist between samples, which carries the tail from one
 * pass over the loop into the next.
 */
#include "engine/audio/synth/Reverb.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<int, 8> CombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> AllPassLengths = {556, 441, 341, 225};
constexpr int StereoSpread = 23;

std::size_t Scaled(int length, int sampleRate) {
    // Keeps delay times alike at other rates: 1116 samples at 44100 Hz become 1214 at 48000,
    // rounded down.
    return static_cast<std::size_t>(static_cast<long>(length) * sampleRate / 44100);
}

} // namespace

// A room size of 0 to 1 gives a feedback of 0.7 to 0.98, below 1 so that the combs die away.
Reverb::Reverb(int sampleRate, float roomSize, float damping)
    : m_Feedback(0.7f + 0.28f * roomSize), m_Damping(damping * 0.4f) {
    for (int ch = 0; ch < 2; ++ch) {
        // The second channel's lines are longer, so the two tails differ although both chains get
        // the same mono input.
        const int spread = ch * StereoSpread;
        for (int length : CombLengths) {
            m_Combs[ch].push_back(Comb{std::vector<float>(Scaled(length + spread, sampleRate))});
        }
        for (int length : AllPassLengths) {
            m_AllPasses[ch].push_back(
                AllPass{std::vector<float>(Scaled(length + spread, sampleRate))});
        }
    }
}

float Reverb::ProcessChannel(int channel, float x) {
    float out = 0.0f;
    const float input = x * 0.015f;
    for (Comb& comb : m_Combs[channel]) {
        const float y = comb.line[comb.pos];
        comb.store = y * (1.0f - m_Damping) + comb.store * m_Damping;
        comb.line[comb.pos] = input + comb.store * m_Feedback;
        comb.pos = (comb.pos + 1) % comb.line.size();
        out += y;
    }
    for (AllPass& pass : m_AllPasses[channel]) {
        const float delayed = pass.line[pass.pos];
        pass.line[pass.pos] = out + delayed * 0.5f;
        pass.pos = (pass.pos + 1) % pass.line.size();
        out = delayed - out;
    }
    return out;
}

AudioBuffer Reverb::ProcessLoop(const AudioBuffer& input) {
    AudioBuffer wet(2, input.SampleRate(), input.Frames());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < input.Frames(); ++i) {
            const float left = input.At(i, 0);
            const float right = input.At(i, input.Channels() > 1 ? 1 : 0);
            const float mono = (left + right) * 0.5f;
            wet.Set(i, 0, ProcessChannel(0, mono));
            wet.Set(i, 1, ProcessChannel(1, mono));
        }
    }
    return wet;
}

} // namespace engine
