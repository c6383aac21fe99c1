// Writing and reading the user record file, and the parts of it: the key derivation (paid
// once per call), the stream writer and reader, and the cipher.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/DataSaver.h"
#include "game/Utils/NetworkinManager/NetworkBeans/UserInfoBean.h"
#include "game/Utils/NrbfReader.h"
#include "game/Utils/NrbfWriter.h"
#include "game/Utils/RecordCipher.h"

namespace {

using Utils::NetworkinManager::NetworkBeans::UserInfoBean;

// Every field is a fixed value, so the benchmarks that save or encode a user all handle the same
// record and their figures can be compared.
UserInfoBean User() {
    UserInfoBean user;
    user.id = 1234;
    user.login = "player_one";
    user.email = "player.one@example.com";
    user.emailVerified = true;
    user.lives = 3;
    user.appLives = 5;
    user.sumAppLives = 40;
    user.totalPoints = 152000;
    user.referralCode = "ZARVO-7Q2K";
    return user;
}

// The shipped settings and a data folder of our own for the whole run.
struct Folder {
    // `run` is built from `root`, so the engine already points at the bench folder when the body
    // runs. Stopping here when there are no settings lets DeriveKey dereference them without a
    // test of its own.
    Folder() : root(std::filesystem::temp_directory_path() / "zarvo-records-bench"), run(In(root)) {
        if (!Utils::ClientSettings::Current()) {
            std::abort();
        }
    }
    ~Folder() { std::filesystem::remove_all(root); }

    static engine::Engine::Options In(const std::filesystem::path& folder) {
        engine::Engine::Options options;
        options.dataFolder = folder;
        return options;
    }

    // Must stay declared before `run`: members are initialised in the order of declaration, and
    // `run` reads this path.
    std::filesystem::path root;
    // The records' folder is the run's.
    engine::Engine run;
};

// Callers want the side effect more than the value. The static is built on the first call and kept
// until exit, and since each caller asks before its loop, the engine's set-up is never timed.
const Folder& Setup() {
    static const Folder folder;
    return folder;
}

void WriteAndReadUserRecord(benchmark::State& state) {
    Setup();
    const UserInfoBean user = User();
    for (auto _ : state) {
        if (!Utils::DataSaver::WriteToBinaryFile(user)) {
            state.SkipWithError("write failed");
        }
        benchmark::DoNotOptimize(Utils::DataSaver::ReadFromBinaryFile<UserInfoBean>());
    }
}

// Writes its own record first, so it also works when it is the only benchmark selected. Only the
// reads are timed, so the gap to WriteAndReadUserRecord is roughly the price of a write.
void ReadUserRecord(benchmark::State& state) {
    Setup();
    if (!Utils::DataSaver::WriteToBinaryFile(User())) {
        state.SkipWithError("write failed");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::DataSaver::ReadFromBinaryFile<UserInfoBean>());
    }
}

void DeriveKey(benchmark::State& state) {
    // The comma operator finishes Setup() before Current() is evaluated, so the settings have been
    // checked by the time they are dereferenced.
    const Utils::ClientSettings& settings = *(Setup(), Utils::ClientSettings::Current());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Utils::RecordCipher::Derive(settings.recordPass, settings.recordSalt));
    }
}

void StreamWriteAndRead(benchmark::State& state) {
    // Converted once outside the loop, so the figure covers only turning the object into a stream
    // and back in memory, with no file and no cipher.
    const auto object = Utils::RecordCodec<UserInfoBean>::ToObject(User(), "Module");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::NrbfReader::Read(Utils::NrbfWriter::Write(object)));
    }
}

BENCHMARK(WriteAndReadUserRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadUserRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeriveKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamWriteAndRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
