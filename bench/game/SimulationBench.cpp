// How much faster than real time a headless game runs: whole simulated games of the Game
// scene (themes, scene set-up and the frames), reported as simulated seconds per wall-clock
// second (and per second of the process's CPU time), without input and played by the bot; the
// set-up every game pays; and the peak memory of one long game played by the bot, for three
// lengths, to show it does not grow with the game.
// Run: build/release/bench/bench_game
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "engine/core/Log.h"
#include "game/Scenes/Simulation.h"

namespace {

void Simulated(benchmark::State& state, bool bot) {
    engine::Log::SetEcho(false);
    Scenes::Simulation::Options options;
    options.seconds = static_cast<float>(state.range(0));
    options.bot = bot;
    double simulated = 0;
    double wallMs = 0;
    const std::clock_t cpuStart = std::clock();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        options.seed = seed++;
        const Scenes::Simulation::Result result = Scenes::Simulation::Run(options);
        simulated += result.simulatedSeconds;
        wallMs += result.wallMs;
        benchmark::DoNotOptimize(result.maxHeight);
    }
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["simulated_s_per_wall_s"] = simulated / (wallMs / 1000.0);
    // On a busy machine the wall clock also counts other programs' turns on the core.
    state.counters["simulated_s_per_cpu_s"] = simulated / cpuSeconds;
    state.counters["simulated_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}

// The scene set-up and tear-down every game pays once (the art is loaded by the first).
void GameSetUp(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Scenes::Simulation::Options options;
    options.seconds = 0;
    double wallMs = 0;
    for (auto _ : state) {
        const Scenes::Simulation::Result result = Scenes::Simulation::Run(options);
        wallMs += result.wallMs;
        benchmark::DoNotOptimize(result.frames);
    }
    state.counters["set_up_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}

void SimulatedGame(benchmark::State& state) {
    Simulated(state, false);
}

void BotGame(benchmark::State& state) {
    Simulated(state, true);
}

// One bot game of range(0) simulated seconds in a child process of its own, so its peak
// resident memory is its own. Barriers seed 2 is a game the bot survives for half an hour.
void BotGamePeakMemory(benchmark::State& state) {
    engine::Log::SetEcho(false);
    double peakMb = 0, simulated = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            Scenes::Simulation::Options options;
            options.seed = 2;
            options.theme = Themes::AvailableSkins::Barriers;
            options.seconds = static_cast<float>(state.range(0));
            options.bot = true;
            const double seconds = Scenes::Simulation::Run(options).simulatedSeconds;
            const ssize_t written = write(fds[1], &seconds, sizeof seconds);
            _exit(written == sizeof seconds ? 0 : 1);
        }
        close(fds[1]);
        double seconds = 0;
        const ssize_t got = read(fds[0], &seconds, sizeof seconds);
        close(fds[0]);
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || got != sizeof seconds ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game's process failed");
            return;
        }
        peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        simulated = seconds;
    }
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["simulated_s"] = simulated;
}

// The memory runs come first, while this process has not started a game of its own.
BENCHMARK(BotGamePeakMemory)
    ->Arg(300)
    ->Arg(900)
    ->Arg(1800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(GameSetUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SimulatedGame)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BotGame)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
