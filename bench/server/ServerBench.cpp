// Throughput of the game server over HTTP on loopback (keep-alive, one connection per client
// thread), with the production password hash cost:
//   build/release/bench/server_bench
// (ZARVO_BENCH_DB=postgresql://... runs it on an empty PostgreSQL database instead of SQLite.)
// Game calls with remembered credentials against sign-ins that verify Argon2id every time,
// the leaderboard of 1000 players, and starts from several clients at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "server/AdminCommands.h"
#include "server/ApiRouter.h"
#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/PasswordHasher.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace {

using namespace server;

// Used on both sides, as the server's clientKey and as the "key" field of the request bodies, so
// the two cannot drift apart.
constexpr const char* Key = "bench-client-key-0123456789abcdef";

// libcurl may deliver one answer in several pieces, so each is appended, by length because the
// data has no terminating zero. Returning anything but the number of bytes received would make
// libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Holds one curl easy handle for its whole life, which is what lets libcurl reuse the connection
// from call to call. A handle must not be used by two threads at once, so every client thread
// needs a Client of its own.
class Client {
  public:
    explicit Client(std::string origin) : m_Origin(std::move(origin)), m_Curl(curl_easy_init()) {}
    ~Client() { curl_easy_cleanup(m_Curl); }

    // An empty body means GET, any other a POST. The handle remembers its options between calls,
    // so the method is set each time; otherwise a GET after a POST would still be a POST. libcurl
    // keeps only pointers to the body and to `answer`, and both outlive the transfer. A transfer
    // that fails returns whatever had arrived, possibly nothing.
    std::string Call(const std::string& path, const std::string& body = "") {
        std::string answer;
        const std::string url = m_Origin + path;
        curl_easy_setopt(m_Curl, CURLOPT_URL, url.c_str());
        if (body.empty()) {
            curl_easy_setopt(m_Curl, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDS, body.c_str());
        }
        curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(m_Curl);
        return answer;
    }

  private:
    std::string m_Origin;
    CURL* m_Curl;
};

// $ZARVO_BENCH_DB (an empty PostgreSQL database, say), else a SQLite file in `folder`.
std::string Database(const std::filesystem::path& folder) {
    // An unset variable and an empty one both lead to the SQLite file.
    const char* database = std::getenv("ZARVO_BENCH_DB");
    return database && *database ? database : "sqlite:" + (folder / "bench.sqlite").string();
}

// A server on a fresh database with one player who has lives for every iteration.
class BenchServer {
  public:
    // Builds from the bottom up: storage, the service on it, the router on both, then the HTTP
    // server. The player is registered over HTTP, so that has to wait for Start(), and set-wallet
    // has to wait for the account it names.
    explicit BenchServer(std::int64_t credentialCacheSeconds) {
        ServerLog::SetQuiet(true);
        std::random_device random;
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zarvo-server-bench-" + std::to_string(random()));
        std::filesystem::create_directories(m_Folder);
        m_Storage = Storage::Open(Database(m_Folder));
        ServiceSettings settings;
        settings.rules.credentialCacheSeconds = credentialCacheSeconds;
        // 2^30 attempts, far more than a run makes, so the limiter does not cut into the
        // measurement.
        settings.rules.signInAttempts = 1 << 30;
        settings.clientKey = ClientKey(Key);
        m_Service = std::make_unique<GameService>(*m_Storage, settings, Clock::System());
        m_Router = std::make_unique<ApiRouter>(*m_Service, *m_Storage, m_Metrics);
        HttpSettings http;
        http.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the cached and the uncached server can run
        // side by side. Origin() asks the running server which port it got.
        http.port = 0;
        http.maxConnectionsPerAddress = 1000; // every client runs on this machine
        m_Http = std::make_unique<HttpServer>(http, *m_Router, m_Metrics);
        m_Http->Start();
        Client(Origin()).Call("/api/zarvocar/register",
                              R"({"email":"p@b","login":"player","password":"secret1"})");
        AdminCommands::Run(*m_Storage, {"set-wallet", "player", "bench", "999999999"});
    }
    // Serving ends before the database folder is deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~BenchServer() {
        m_Http->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_Http->Port()); }
    Storage& Store() { return *m_Storage; }

  private:
    // The order matters: members are destroyed in reverse, so the HTTP server goes before the
    // router, and the router before the service, metrics and storage it was given.
    std::filesystem::path m_Folder;
    std::unique_ptr<Storage> m_Storage;
    Metrics m_Metrics;
    std::unique_ptr<GameService> m_Service;
    std::unique_ptr<ApiRouter> m_Router;
    std::unique_ptr<HttpServer> m_Http;
};

// Left without its closing brace on purpose: callers append "}" to send it as it is, or further
// fields and then the brace, as the endGame call does.
const std::string Credentials =
    R"({"login":"player","password":"secret1","key":")" + std::string(Key) + "\"";

// Shared by all benchmarks but the Argon2id one. It is built on first use, and when several
// threads arrive together the others wait until the server is ready.
BenchServer& Cached() {
    static BenchServer server(300);
    return server;
}

void BM_StartAndEndGame(benchmark::State& state) {
    // One client per thread, kept when the same thread runs this function again, so its connection
    // is reused across those runs.
    static thread_local Client client(Cached().Origin());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/startGame", Credentials + "}"));
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/endGame",
                                             Credentials + R"(,"platform":"web","points":10})"));
    }
    // Each iteration makes two requests, so the rate reads as requests per second, not games.
    state.SetItemsProcessed(state.iterations() * 2);
}
// Wall-clock time is used because client threads spend much of a call waiting for the server,
// which their own CPU time would not show.
BENCHMARK(BM_StartAndEndGame)->UseRealTime()->Threads(1)->Threads(4)->Threads(16);

// Accounts for the clients that each play on their own, stored directly (one hash for all)
// and signed in once, so the server already remembers their credentials.
const std::vector<std::string>& ManyPlayers() {
    static const std::vector<std::string> logins = [] {
        std::vector<std::string> made;
        const std::string hash =
            PasswordHasher(PasswordHashCost{}).Hash("secret1", HashPriority::SignIn);
        {
            auto tx = Cached().Store().Begin();
            // The 64 accounts match the largest thread count of BM_StartAndEndGameManyAccounts,
            // which indexes this list by thread number. Registering it with more threads needs
            // more accounts here, or the index runs past the end.
            for (int i = 0; i < 64; ++i) {
                Account account;
                account.login = account.loginKey = "many" + std::to_string(i);
                account.referralCode = "MANY" + std::to_string(i);
                account.email = account.emailKey = account.login + "@b";
                account.passwordHash = hash;
                account.wallet = "bench";
                account.lives = 999999999;
                tx->InsertAccount(account);
                made.push_back(account.login);
            }
            tx->Commit();
        } // the transaction ends here, before the server is asked anything
        Client client(Cached().Origin());
        for (const auto& login : made) {
            client.Call("/api/zarvocar/authenticate",
                        R"({"login":")" + login + R"(","password":"secret1"})");
        }
        return made;
    }();
    return logins;
}

// Each client thread plays on an account of its own, as players do.
void BM_StartAndEndGameManyAccounts(benchmark::State& state) {
    const std::string& login = ManyPlayers()[state.thread_index()];
    const std::string credentials =
        R"({"login":")" + login + R"(","password":"secret1","key":")" + std::string(Key) + "\"";
    // Only the handle is made here. The connection opens with the first Call, so the first
    // iteration carries that cost.
    Client client(Cached().Origin());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/startGame", credentials + "}"));
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/endGame",
                                             credentials + R"(,"platform":"web","points":10})"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_StartAndEndGameManyAccounts)->UseRealTime()->Threads(16)->Threads(64);

void BM_AuthenticateRemembered(benchmark::State& state) {
    Client client(Cached().Origin());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/authenticate", Credentials + "}"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuthenticateRemembered)->UseRealTime();

void BM_AuthenticateArgon2idEveryTime(benchmark::State& state) {
    // A cache time of 0 seconds keeps credentials from being remembered. This server is separate
    // from Cached() and shared by all threads of this benchmark.
    static BenchServer uncached(0);
    static thread_local Client client(uncached.Origin());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/authenticate", Credentials + "}"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuthenticateArgon2idEveryTime)->UseRealTime()->Threads(1)->Threads(4);

void BM_LeaderboardOf1000(benchmark::State& state) {
    // The static fills the table once, however often the function is run, and before the timed
    // loop. One transaction covers all 1000 players.
    static const bool filled = [] {
        auto tx = Cached().Store().Begin();
        for (int i = 0; i < 1000; ++i) {
            char login[16];
            std::snprintf(login, sizeof login, "p%d", 1000 + i);
            Account account;
            account.login = account.loginKey = account.referralCode = login;
            account.email = account.emailKey = std::string(login) + "@b";
            account.passwordHash = account.login; // not a hash: these players never sign in
            // The returned id goes into the account before StartGame and FinishGame are given it.
            // StartGame must also come first, because the next step looks up the game in play to
            // get its id.
            account.id = tx->InsertAccount(account);
            tx->StartGame(account, 0);
            // 7 and 1000 share no factor, so i * 7 % 1000 gives every player a different score
            // from 0 to 999, out of insertion order: i = 1 scores 7, i = 143 scores 1.
            tx->FinishGame(account, tx->FindAccountInPlay(login)->game->id, "mobile", i * 7 % 1000,
                           1);
        }
        tx->Commit();
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    Client client(Cached().Origin());
    for (auto _ : state) {
        // Asks for the same platform the games above were finished on.
        benchmark::DoNotOptimize(client.Call("/api/zarvocar/getLeaderboard?platform=mobile"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeaderboardOf1000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
