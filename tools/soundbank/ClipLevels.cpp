/*
 * Measures how loud a clip sounds and, for loops, how well its end meets its start. Measure reads
 * length, peak and RMS from the clip, then takes speakerDb from a mono, high-passed copy: averaged
 * whole for a loop, by loudest window otherwise. The seam fields come from the clip itself and an
 * unfiltered mono mix. A one-shot leaves them at zero, for which SeamIsClean returns true.
 */
#include "tools/soundbank/ClipLevels.h"

#include "engine/audio/synth/Biquad.h"
#include "engine/audio/synth/LoopSeam.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundbank {

namespace {

constexpr float SpeakerCorner = 150.0f;
constexpr double WindowSeconds = 0.1;
constexpr double SeamSeconds = 0.05;

// The clip's channels summed to mono, high-passed like a small speaker. A loop is filtered
// twice over so the filter has settled when the measured pass starts.
std::vector<float> SpeakerSignal(const engine::AudioBuffer& clip, bool loops) {
    engine::Biquad filter(engine::Biquad::Kind::HighPass, clip.SampleRate(), SpeakerCorner);
    std::vector<float> mono(clip.Frames());
    // A one-shot skips pass 0 and meets the filter at rest. In a loop, pass 1 overwrites what pass
    // 0 wrote, so only settled output is left.
    for (int pass = loops ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < clip.Frames(); ++i) {
            float sum = 0;
            for (int ch = 0; ch < clip.Channels(); ++ch) {
                sum += clip.At(i, ch);
            }
            mono[i] = filter.Process(sum / static_cast<float>(clip.Channels()));
        }
    }
    return mono;
}

// Mean square of `signal` over [from, from + count).
double MeanSquare(const std::vector<float>& signal, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < signal.size(); ++i) {
        sum += static_cast<double>(signal[i]) * signal[i];
    }
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

float MeanSquareDb(double meanSquare) {
    // Ten, not twenty, times the logarithm, as the value is already squared: 0.01 gives -20 dB.
    // Zero has no logarithm and becomes -120.
    return meanSquare <= 0 ? -120.0f : static_cast<float>(10.0 * std::log10(meanSquare));
}

float LoudestWindowDb(const std::vector<float>& signal, std::size_t window) {
    // A short clip shrinks the window to its own length. An empty one still gets a window of 1,
    // which avoids dividing by zero and yields -120 dB.
    window = std::max<std::size_t>(1, std::min(window, signal.size()));
    double sum = MeanSquare(signal, 0, window) * static_cast<double>(window);
    double loudest = sum;
    // Slides the window one sample at a time, adding the newest square and dropping the oldest, so
    // the cost does not grow with the window.
    for (std::size_t i = window; i < signal.size(); ++i) {
        sum += static_cast<double>(signal[i]) * signal[i] -
               static_cast<double>(signal[i - window]) * signal[i - window];
        loudest = std::max(loudest, sum);
    }
    return MeanSquareDb(loudest / static_cast<double>(window));
}

std::vector<float> Mono(const engine::AudioBuffer& clip) {
    std::vector<float> mono(clip.Frames());
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
        for (int ch = 0; ch < clip.Channels(); ++ch) {
            mono[i] += clip.At(i, ch) / static_cast<float>(clip.Channels());
        }
    }
    return mono;
}

} // namespace

float ClipLevels::Decibels(float gain) {
    return gain <= 0 ? -120.0f : 20.0f * std::log10(gain);
}

bool ClipLevels::SeamIsClean() const {
    return seamJump <= ordinaryStep + 1e-4f;
}

ClipLevels ClipLevels::Measure(const engine::AudioBuffer& clip, bool loops) {
    ClipLevels levels;
    levels.seconds = clip.Seconds();
    levels.channels = clip.Channels();
    levels.peakDb = Decibels(clip.Peak());
    levels.rmsDb = Decibels(clip.Rms());
    const std::vector<float> speaker = SpeakerSignal(clip, loops);
    levels.speakerDb =
        loops
            ? MeanSquareDb(MeanSquare(speaker, 0, speaker.size()))
            : LoudestWindowDb(speaker, static_cast<std::size_t>(WindowSeconds * clip.SampleRate()));
    if (loops && clip.Frames() > 1) {
        levels.seamJump = engine::LoopSeam::SeamJump(clip);
        levels.ordinaryStep = engine::LoopSeam::StepPercentile(clip, 0.001f);
        const std::vector<float> mono = Mono(clip);
        // At most half the clip, so the two edges never overlap. At 48000 Hz each is 2400 frames.
        const auto edge =
            std::min(clip.Frames() / 2, static_cast<std::size_t>(SeamSeconds * clip.SampleRate()));
        levels.seamLevelDb = MeanSquareDb(MeanSquare(mono, mono.size() - edge, edge)) -
                             MeanSquareDb(MeanSquare(mono, 0, edge));
    }
    return levels;
}

} // namespace soundbank
