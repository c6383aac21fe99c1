// How long the build spends rendering the game's sounds: one theme's music loop, one
// effect, and the whole catalogue.
#include "tools/soundbank/Effects.h"
#include "tools/soundbank/SoundCatalog.h"
#include "tools/soundbank/ThemeMusic.h"

#include <benchmark/benchmark.h>

namespace {

using soundbank::SoundCatalog;

// The theme index comes from the range registered below, and each pass renders that theme's loop
// again at the catalogue's sample rate.
void MusicLoop(benchmark::State& state) {
    const int theme = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // DoNotOptimize marks the otherwise unused result as needed, so the compiler cannot drop
        // the rendering being timed.
        benchmark::DoNotOptimize(soundbank::ThemeMusic::Render(theme, SoundCatalog::SampleRate));
    }
}
// DenseRange includes both ends, so this registers four runs, for themes 0, 1, 2 and 3.
BENCHMARK(MusicLoop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void CrashEffect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(soundbank::Effects::Render(soundbank::Effects::Kind::Crash, 1,
                                                            SoundCatalog::SampleRate));
    }
}
BENCHMARK(CrashEffect)->Unit(benchmark::kMillisecond);

void WholeCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        for (const soundbank::SoundClip& clip : SoundCatalog::All()) {
            benchmark::DoNotOptimize(clip.render(SoundCatalog::SampleRate));
        }
    }
}
// One iteration already renders the whole catalogue, so the count is fixed instead of letting the
// library repeat until its minimum time.
BENCHMARK(WholeCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
