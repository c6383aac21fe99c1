// Feeds arbitrary request paths and Accept-Encoding headers to the web root's file server:
//   build/fuzz/fuzz/server_files_fuzz -max_total_time=60
// The bytes up to the first newline are the path, the rest the header. The web root lies in
// a fresh folder beside a secret file and a link to it; no answer may ever carry the secret,
// and every answer is a file, "not found" or "method not allowed".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "server/StaticFiles.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path folder =
        fs::temp_directory_path() / ("zarvo-files-fuzz-" + std::to_string(::getpid()));
    Fixture() {
        fs::create_directories(folder / "web" / "scripts");
        std::ofstream(folder / "web" / "index.html") << "page";
        std::ofstream(folder / "web" / "zarvo.0123abcd.wasm") << "wasm";
        std::ofstream(folder / "web" / "zarvo.0123abcd.wasm.gz") << "gzip";
        std::ofstream(folder / "web" / "scripts" / "run.txt") << "wait 1";
        std::ofstream(folder / "secret") << "SECRET";
        std::error_code ignored;
        fs::create_symlink(folder / "secret", folder / "web" / "link", ignored);
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    static const server::StaticFiles files(fixture.folder / "web");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string path = input.substr(0, newline);
    const std::string encodings = newline == std::string::npos ? "" : input.substr(newline + 1);
    const server::ApiAnswer answer = files.Answer("GET", path, encodings);
    const int status = answer.httpStatus;
    if (answer.Body().find("SECRET") != std::string::npos ||
        (status != 200 && status != 404 && status != 405)) {
        std::abort();
    }
    return 0;
}
