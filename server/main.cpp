// zarvo-server: the game server's entry point. Reads the settings, then either runs an
// operator command or serves the game API until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/AdminCommands.h"
#include "server/ApiRouter.h"
#include "server/CommandLine.h"
#include "server/DevCertificate.h"
#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/StaticFiles.h"
#include "server/Storage.h"

namespace {

using namespace server;
namespace fs = std::filesystem;

// Builds the settings in layers, each overriding the one before: built-in defaults, the settings
// file, the environment, the development preset, then single command-line options. Moving a step
// changes which source wins.
ServerConfig Configure(const CommandLine& line) {
    const char* named = std::getenv("ZARVO_SERVER_CONFIG");
    // The command line's file comes first, then a non-empty environment variable, then the default
    // path. With none of them, the defaults of ServerConfig stand.
    const auto path = line.config       ? line.config
                      : named && *named ? std::optional<std::string>(named)
                                        : ServerConfig::DefaultPath();
    ServerConfig config = path ? ServerConfig::Load(*path) : ServerConfig();
    config.ApplyEnvironment([](const char* name) { return std::getenv(name); });
    // Must come before the development block, which derives its folder from DataFolder().
    if (line.dataDir) {
        config.dataDir = *line.dataDir;
    }
    if (line.dev) {
        // A development server: loopback only, its own certificate and database.
        const fs::path dev = fs::path(config.DataFolder()) / "dev";
        const auto files = DevCertificate::Ensure(dev.string());
        config.http.certificateFile = files.certificate;
        config.http.keyFile = files.key;
        config.http.host = "127.0.0.1";
        config.http.port = 8443;
        config.database = "sqlite:" + (dev / "zarvo-dev.sqlite").string();
    }
    // These options follow the development block so that an explicit listen address or database
    // replaces its preset.
    if (line.listen) {
        config.ApplyListen(*line.listen);
    }
    if (line.database) {
        config.database = *line.database;
    }
    if (line.webRoot) {
        config.webRoot = *line.webRoot;
    }
    return config;
}

std::unique_ptr<Storage> OpenStorage(const ServerConfig& config) {
    return Storage::Open(config.DatabaseAddress(), config.databasePoolSize);
}

void WriteReadyFile(const std::string& path, const std::string& url, unsigned short port,
                    const std::string& certificate) {
    const nlohmann::json ready = {{"url", url}, {"port", port}, {"certificate", certificate}};
    const std::string temp = path + ".new";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename. Renaming within one folder replaces the target in one step, so a
    // program waiting for the ready file never reads half of it.
    std::ofstream(temp) << ready.dump() << "\n";
    fs::rename(temp, path);
}

// Runs the server until a signal arrives. The objects are built from one another in this order and
// destroyed in reverse, so the HTTP server goes before the router, service and storage it depends
// on, and the log goes last.
int Serve(const CommandLine& line, const ServerConfig& config) {
    const ServerLog::Buffered log;
    auto storage = OpenStorage(config);
    GameService service(*storage, config.Service(), Clock::System());
    Metrics metrics;
    ApiRouter router(service, *storage, metrics);
    std::optional<StaticFiles> files;
    if (!config.webRoot.empty()) {
        files.emplace(config.webRoot);
        // The router is handed a pointer into the optional, so `files` must not be reset or filled
        // again while requests are served.
        router.ServeFiles(&*files);
        ServerLog::Info("web root " + config.webRoot);
    }
    HttpServer http(config.http, router, metrics);

    // Signals are taken by this thread alone, so block them before any other thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started from here on inherit this mask. A blocked signal stays pending until
    // sigwait() below takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    http.Start();

    // A colon means an IPv6 address, which needs brackets in a URL to keep it apart from the port:
    // ::1 with port 8443 gives [::1]:8443.
    const std::string host = config.http.host.find(':') != std::string::npos
                                 ? "[" + config.http.host + "]"
                                 : config.http.host;
    const std::string url = !config.http.localSocket.empty()
                                ? "unix:" + config.http.localSocket
                                : std::string(http.UsesTls() ? "https://" : "http://") + host +
                                      ":" + std::to_string(http.Port()) + ApiRouter::BasePath;
    std::printf("zarvo-server: listening on %s\n", url.c_str());
    if (line.dev) {
        std::printf("zarvo-server: development certificate %s\n",
                    config.http.certificateFile.c_str());
    }
    // When stdout is a pipe or a file it is fully buffered, and this thread is about to block, so
    // the lines above would otherwise not appear until exit.
    std::fflush(stdout);
    ServerLog::Info("database " + Storage::Redacted(config.DatabaseAddress()));
    // Written only after Start() has returned, so the file's appearance can serve as the signal to
    // connect.
    if (line.readyFile) {
        WriteReadyFile(*line.readyFile, url, http.Port(),
                       http.UsesTls() ? config.http.certificateFile : "");
    }
    int received = 0;
    // The signal is taken as an ordinary return value instead of in a handler, so the shutdown
    // below may log, lock and allocate freely.
    sigwait(&signals, &received);
    ServerLog::Info("stopping on signal " + std::to_string(received));
    http.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const CommandLine line =
            CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        // Version and help are answered before Configure(), so they need no readable settings
        // file.
        if (line.version) {
            std::fputs(CommandLine::Version(), stdout);
            return 0;
        }
        if (line.help) {
            std::fputs(CommandLine::Usage(), stdout);
            return 0;
        }
        const ServerConfig config = Configure(line);
        // An operator command opens the storage directly and exits without starting the HTTP
        // server.
        if (!line.admin.empty()) {
            auto storage = OpenStorage(config);
            std::printf("%s\n", AdminCommands::Run(*storage, line.admin).c_str());
            return 0;
        }
        return Serve(line, config);
    } catch (const std::invalid_argument& e) {
        // This handler must precede the one for std::exception, its base class. An invalid
        // argument from any step prints the usage and exits with 2; other failures exit with 1.
        std::fprintf(stderr, "zarvo-server: %s\n%s", e.what(), CommandLine::Usage());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarvo-server: %s\n", e.what());
        return 1;
    }
}
