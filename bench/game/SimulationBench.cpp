// How much faster than real time a headless game runs: whole simulated games of the Game
// scene (themes, scene set-up and the frames), reported as simulated seconds per wall-clock
// second. Run: build/release/bench/bench_game
#include <benchmark/benchmark.h>

#include "Scenes/Simulation.h"
#include "engine/core/Log.h"

namespace {

void SimulatedGame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Scenes::Simulation::Options options;
    options.seconds = static_cast<float>(state.range(0));
    double simulated = 0;
    double wallMs = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        options.seed = seed++;
        const Scenes::Simulation::Result result = Scenes::Simulation::Run(options);
        simulated += result.simulatedSeconds;
        wallMs += result.wallMs;
        benchmark::DoNotOptimize(result.maxHeight);
    }
    state.counters["simulated_s_per_wall_s"] = simulated / (wallMs / 1000.0);
    state.counters["simulated_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}

BENCHMARK(SimulatedGame)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
