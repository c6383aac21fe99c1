// Requests through the engine's HTTP client against a local server, pumped the way the
// frame loop does (Poll, with no sleep), so the figures are the client's own overhead plus
// loopback: one request at a time, and many in flight at once.
#include "engine/net/HttpClient.h"
#include "tests/net/TestCertificate.h"
#include "tests/net/TestHttpServer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nettest::TestHttpServer;

const std::string Answer =
    R"({"status":"ok","message":"Game started","data":{"user":{"id":1,"login":"anna","appLives":4}}})";

HttpRequest Post(const TestHttpServer& server, bool newConnection) {
    HttpRequest request;
    request.url = server.Url("/api/zarvocar/startGame");
    request.method = "POST";
    request.SetHeader("Content-Type", "application/json");
    request.body = R"({"login":"anna","password":"secret","key":"k","referralCode":""})";
    if (newConnection) {
        request.SetHeader("Connection", "close"); // the server closes it after the answer
    }
    return request;
}

// Sends state.range(0) requests at once per iteration and pumps until all are answered,
// each on a connection of its own when `newConnections` (else kept connections are reused).
void RunRequests(benchmark::State& state, bool tls, bool newConnections = false) {
    const nettest::TestCertificate certificate;
    const TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, Answer); },
                                tls ? &certificate : nullptr);
    const std::filesystem::path caFile =
        std::filesystem::temp_directory_path() / ("zarvo-net-bench-" + std::to_string(::getpid()));
    certificate.WriteCertificate(caFile);
    engine::HttpSettings settings;
    settings.caFile = caFile.string();
    HttpClient client(settings);

    const int inFlight = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < inFlight; ++i) {
            client.Send(Post(server, newConnections), [&](const HttpResponse& response) {
                done += response.result == HttpResponse::Result::Success;
            });
        }
        while (client.Pending() > 0) {
            client.Poll();
        }
        if (done != inFlight) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
    std::filesystem::remove(caFile);
}

void BM_Http(benchmark::State& state) {
    RunRequests(state, false);
}
void BM_Https(benchmark::State& state) {
    RunRequests(state, true);
}
void BM_HttpNewConnections(benchmark::State& state) {
    RunRequests(state, false, true);
}
void BM_HttpsNewConnections(benchmark::State& state) {
    RunRequests(state, true, true);
}
BENCHMARK(BM_Http)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(BM_Https)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(BM_HttpNewConnections)->Arg(16)->UseRealTime();
BENCHMARK(BM_HttpsNewConnections)->Arg(16)->UseRealTime();

} // namespace
