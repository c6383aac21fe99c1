/*
 * Exercises the HTTP client against a real local server: what goes over the wire, how answers and
 * failures are reported, when completions run, and which TLS certificates are accepted. A test
 * scripts the server with a handler, sends through the client and pumps it until the completion
 * has run, since completions run only while the client is polled. The TLS fixture adds a server
 * with its own certificate, and the last test covers the escaping of query values on its own.
 */
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "tests/net/PollUntil.h"
#include "tests/net/TestCertificate.h"
#include "tests/net/TestHttpServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nettest::PollUntil;
using nettest::TestHttpServer;
using Result = HttpResponse::Result;

// Sends one request and pumps the client until its completion has run.
HttpResponse SendAndWait(HttpClient& client, HttpRequest request) {
    // The completion writes to this local, which is why the function pumps before it returns. If
    // polling gives up, the EXPECT records a failure and an empty response is returned, so the
    // caller's checks still run.
    std::optional<HttpResponse> response;
    client.Send(std::move(request), [&](const HttpResponse& r) { response = r; });
    EXPECT_TRUE(PollUntil(client, [&] { return response.has_value(); }));
    return response.value_or(HttpResponse{});
}

HttpRequest Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// The body holds a two-byte UTF-8 character, which must arrive unchanged, and the query string
// must stay part of the target.
TEST(HttpClient, SendsMethodHeadersAndBodyExactlyAsGiven) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, "{}"); });
    HttpClient client;

    HttpRequest post;
    post.url = server.Url("/api/call?x=1");
    post.method = "POST";
    post.SetHeader("Content-Type", "application/json");
    post.body = "{\"login\":\"J\xC3\xBCrgen\"}";
    SendAndWait(client, post);

    HttpRequest get = Get(server.Url("/api/list"));
    // A Content-Type on a GET is unusual but must be sent as given, without making the request
    // carry a body.
    get.SetHeader("Content-Type", "application/json");
    SendAndWait(client, get);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/call?x=1");
    EXPECT_EQ(requests[0].body, "{\"login\":\"J\xC3\xBCrgen\"}");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/api/list");
    EXPECT_EQ(requests[1].body, "");
    // A GET without a body must not even announce an empty one, unlike a POST, which sends a
    // Content-Length of 0.
    EXPECT_FALSE(requests[1].Header("Content-Length").has_value());
    for (const auto& request : requests) {
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        // HTTP libraries often add headers such as Accept or Expect by themselves; the client must
        // send neither unless asked.
        EXPECT_FALSE(request.Header("Accept").has_value());
        EXPECT_FALSE(request.Header("Expect").has_value());
        EXPECT_FALSE(request.Header("Authorization").has_value());
    }
}

// Get leaves the body unset, so changing the method alone gives a POST without one. The explicit
// length of 0 tells the server not to wait for more.
TEST(HttpClient, PostWithoutBodySendsAnEmptyOne) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, "{}"); });
    HttpClient client;
    HttpRequest post = Get(server.Url("/"));
    post.method = "POST";
    SendAndWait(client, post);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "0");
}

// `error` is the expected text, empty for success and otherwise the status line of the answer.
struct StatusCase {
    int status;
    Result result;
    const char* error;
};

class HttpClientStatus : public testing::TestWithParam<StatusCase> {};

// The body is the same in each case and must be kept for failures too, so a caller can still read
// what the server said.
TEST_P(HttpClientStatus, JudgesTheAnswerByItsStatus) {
    const StatusCase& c = GetParam();
    TestHttpServer server(
        [&](const auto&) { return TestHttpServer::Reply(c.status, "{\"status\":\"ok\"}"); });
    HttpClient client;
    const HttpResponse response = SendAndWait(client, Get(server.Url("/")));
    EXPECT_EQ(response.result, c.result);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, "{\"status\":\"ok\"}");
    EXPECT_EQ(response.error, c.error);
}

// 399 and 400 sit on either side of the limit: below 400 counts as success, from 400 on as a
// protocol error.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpClientStatus,
    testing::Values(StatusCase{200, Result::Success, ""}, StatusCase{201, Result::Success, ""},
                    StatusCase{399, Result::Success, ""},
                    StatusCase{400, Result::ProtocolError, "HTTP/1.1 400 Bad Request"},
                    StatusCase{404, Result::ProtocolError, "HTTP/1.1 404 Not Found"},
                    StatusCase{500, Result::ProtocolError, "HTTP/1.1 500 Internal Server Error"}),
    [](const testing::TestParamInfo<StatusCase>& tested) {
        // GoogleTest wants unique names of letters, digits and underscores; status 404 gives
        // "Status404".
        return "Status" + std::to_string(tested.param.status);
    });

// Nothing listens on the port, so no answer exists and the status stays 0. Searching for "onnect"
// accepts both "Connect" and "connect".
TEST(HttpClient, RefusedConnectionIsAConnectionError) {
    HttpClient client;
    const auto port = TestHttpServer::UnusedPort();
    const HttpResponse response =
        SendAndWait(client, Get("http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error.find("onnect"), std::string::npos) << response.error;
}

// The server takes the request but holds back its answer, so the 300 ms limit on the whole request
// has to end it. A time-out counts as a connection error, not a protocol error.
TEST(HttpClient, ServerThatNeverAnswersEndsAtTheTimeOut) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Hang(); });
    engine::HttpSettings settings;
    settings.totalTimeout = std::chrono::milliseconds(300);
    HttpClient client(settings);
    const HttpResponse response = SendAndWait(client, Get(server.Url("/")));
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

// The server closes the connection instead of answering. The wording of the error is left open; it
// just must not be empty.
TEST(HttpClient, ConnectionCutOffWithoutAnswerIsAConnectionError) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Close(); });
    HttpClient client;
    const HttpResponse response = SendAndWait(client, Get(server.Url("/")));
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_FALSE(response.error.empty());
}

// The answer has 5000 bytes against a limit of 4096. Though its status is 200, the result is a
// connection error, and the part already received is not handed on.
TEST(HttpClient, OversizedAnswerIsRefused) {
    TestHttpServer server(
        [](const auto&) { return TestHttpServer::Reply(200, std::string(5000, 'x')); });
    engine::HttpSettings settings;
    settings.maxAnswerBytes = 4096;
    HttpClient client(settings);
    const HttpResponse response = SendAndWait(client, Get(server.Url("/")));
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_EQ(response.error, "The answer is larger than 4096 bytes");
    EXPECT_EQ(response.body, "");
}

TEST(HttpClient, OnlyCompleteWebAddressesAreSent) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, "{}"); });
    const std::string noScheme = server.Url("/").substr(std::string("http://").size());
    HttpClient client;
    for (const std::string& url :
         {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"), noScheme,
          std::string("startGame"), std::string("")}) {
        // Refused addresses are reported through the completion like other failures, so callers
        // need no second error path.
        const HttpResponse response = SendAndWait(client, Get(url));
        EXPECT_EQ(response.result, Result::ConnectionError) << url;
        EXPECT_EQ(response.error, "Not an http or https address: " + url);
    }
    // Must come before the next request, which does reach the server. That one shows that the
    // scheme is matched without regard to case.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(SendAndWait(client, Get("HTTP://" + noScheme)).result, Result::Success);
}

// Shows that an answer which has already arrived still waits for the next poll, so completions may
// touch the polling thread's data without locks.
TEST(HttpClient, CompletionsRunOnlyInPollOnThePollingThread) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, "done"); });
    HttpClient client;
    bool called = false;
    std::thread::id calledOn;
    client.Send(Get(server.Url("/")), [&](const HttpResponse&) {
        called = true;
        calledOn = std::this_thread::get_id();
    });
    // Waits until the server has seen the request, then a little longer so that its answer can
    // come in while nobody polls.
    while (server.Requests().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
    // An answered request still counts as pending until its completion has run.
    EXPECT_EQ(client.Pending(), 1u);
    ASSERT_TRUE(PollUntil(client, [&] { return called; }));
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(client.Pending(), 0u);
}

// The server echoes the target, so a mixed-up answer shows: request 7 must get "/7" as its body.
// The counters catch a completion that runs twice or not at all.
TEST(HttpClient, ManyRequestsInFlightEachGetTheirOwnAnswerOnce) {
    TestHttpServer server(
        [](const TestHttpServer::Request& r) { return TestHttpServer::Reply(200, r.target); });
    HttpClient client;
    constexpr int Count = 24;
    std::vector<int> calls(Count, 0);
    std::vector<std::string> bodies(Count);
    for (int i = 0; i < Count; ++i) {
        // `i` is captured by value, because the loop has moved on by the time the completion runs.
        client.Send(Get(server.Url("/" + std::to_string(i))), [&, i](const HttpResponse& r) {
            ++calls[i];
            bodies[i] = r.body;
        });
    }
    ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0; }));
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(calls[i], 1);
        EXPECT_EQ(bodies[i], "/" + std::to_string(i));
    }
}

// The second Send happens inside a completion, that is in the middle of a poll, so the client must
// cope with its requests growing at that moment.
TEST(HttpClient, CompletionMaySendTheNextRequest) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply(200, "x"); });
    HttpClient client;
    int done = 0;
    client.Send(Get(server.Url("/first")), [&](const HttpResponse&) {
        ++done;
        client.Send(Get(server.Url("/second")), [&](const HttpResponse&) { ++done; });
    });
    ASSERT_TRUE(PollUntil(client, [&] { return done == 2; }));
    EXPECT_EQ(server.Requests().size(), 2u);
}

// The inner block destroys the client while the server still holds the request. Waiting for its
// arrival first makes sure that the request is truly under way.
TEST(HttpClient, DestroyingTheClientAbandonsUnfinishedRequests) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Hang(); });
    bool called = false;
    {
        HttpClient client;
        client.Send(Get(server.Url("/")), [&](const HttpResponse&) { called = true; });
        while (server.Requests().empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The completion is dropped rather than called with an error, so it cannot reach into objects
    // that went away together with the client.
    EXPECT_FALSE(called);
}

// Gives each test an HTTPS server and writes its certificate to a file that a client can be told
// to trust. The process id in the folder's name keeps test programs running side by side apart.
class HttpClientTls : public testing::Test {
  protected:
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zarvo-net-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        m_CaFile = (m_Folder / "server.pem").string();
        m_Certificate.WriteCertificate(m_CaFile);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Uses a new client for each call, so neither loaded certificates nor TLS sessions carry over
    // from an earlier one.
    HttpResponse Fetch(const std::string& caFile) {
        engine::HttpSettings settings;
        settings.caFile = caFile;
        HttpClient client(settings);
        return SendAndWait(client, Get(m_Server.Url("/")));
    }

    // Must stay declared before m_Server, which receives its address. Members are destroyed in
    // reverse order, so the certificate also outlives the server.
    nettest::TestCertificate m_Certificate;
    TestHttpServer m_Server{[](const auto&) { return TestHttpServer::Reply(200, "secure"); },
                            &m_Certificate};
    std::filesystem::path m_Folder;
    std::string m_CaFile;
};

// An empty caFile adds no certificate, so the local server's own one is unknown to the client.
TEST_F(HttpClientTls, UnknownCertificateIsRejected) {
    const HttpResponse response = Fetch("");
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
}

TEST_F(HttpClientTls, ExtraCaFileTrustsTheLocalServer) {
    const HttpResponse response = Fetch(m_CaFile);
    EXPECT_EQ(response.result, Result::Success) << response.error;
    EXPECT_EQ(response.body, "secure");
}

// The certificates are loaded once per client and TLS sessions are resumed on new
// connections; neither may let a server through once the client no longer trusts it.
TEST_F(HttpClientTls, ASessionVerifiedUnderOtherTrustIsNotResumed) {
    engine::HttpSettings settings;
    settings.caFile = m_CaFile;
    HttpClient client(settings);
    // The first pass makes a full handshake and leaves a session; the second opens a new
    // connection that may resume it.
    for (int i = 0; i < 2; ++i) {
        HttpRequest request = Get(m_Server.Url("/"));
        request.SetHeader("Connection", "close"); // each request on a new connection
        const HttpResponse trusted = SendAndWait(client, request);
        ASSERT_EQ(trusted.result, Result::Success) << trusted.error;
    }
    // Default settings drop the extra certificate file. The same client must now refuse the same
    // server, even with a session at hand from before.
    client.Configure({});
    const HttpResponse refused = SendAndWait(client, Get(m_Server.Url("/")));
    EXPECT_EQ(refused.result, Result::ConnectionError);
    EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
}

// The message names the file, so a wrong path in the settings is not mistaken for an untrusted
// server.
TEST_F(HttpClientTls, UnreadableCaFileIsReported) {
    const std::string missing = (m_Folder / "missing.pem").string();
    const HttpResponse response = Fetch(missing);
    EXPECT_EQ(response.result, Result::ConnectionError);
    EXPECT_EQ(response.error, "Could not read the certificate file " + missing);
}

// A blank becomes %20 rather than "+", and a real "+" becomes %2B, so the two stay distinct.
// Characters outside ASCII are escaped byte by byte in their UTF-8 form: C3 BC gives %C3%BC.
TEST(Url, EscapeQueryValueKeepsOnlyUnreservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain-Login_1.~", "plain-Login_1.~"},
        {"a b&c", "a%20b%26c"},
        {"x=y+z#?/%", "x%3Dy%2Bz%23%3F%2F%25"},
        {"J\xC3\xBCrgen", "J%C3%BCrgen"},
        {"", ""},
    };
    for (const auto& [raw, escaped] : cases) {
        EXPECT_EQ(engine::Url::EscapeQueryValue(raw), escaped) << raw;
    }
}

} // namespace
