// Hostile HTTP: requests built to crash the server, make it keep unbounded input, read a
// smuggled second request out of a body, or lose its answer. Each gets one JSON refusal and
// the close, and the server goes on serving everyone else, over plain HTTP and TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/DevCertificate.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestServer.h"

namespace {

// Sends raw bytes over a fresh connection for each row and judges the server by what it returns
// before it closes. Small string helpers build the table of requests, the fixture starts a server
// over plain HTTP or TLS, and both tests run the same table. Start must run before anything is
// sent, because it sets the origin the connections use. One server takes the whole table, so
// damage done by one row shows in the rows after it, or in the well-formed request and the health
// check at the end.
struct Hostile {
    const char* name;
    std::string request;
    std::string answer; // the status line's start, e.g. "HTTP/1.1 431"
};

// Stops right after the blank line that ends the header, so whatever a row appends is read as
// chunk data.
const std::string Chunked = "POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: x\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n";
// Well-formed credentials of an unknown player: with correct framing this body earns a 200, so a
// refusal in the table comes from the framing and not from the JSON.
const std::string Body = R"({"login":"nobody","password":"secret1"})";

// The size line is the body's length in hex: 39 bytes give "27". The closing zero chunk is left
// out, so the caller adds "0\r\n" and then a trailer of its choice.
std::string OneChunk() {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", Body.size());
    return size + std::string("\r\n") + Body + "\r\n";
}

std::string WithCoding(const std::string& coding) {
    // A second request in the body: a server that reads the body as empty answers it too.
    const std::string smuggled = "GET /api/zarvocar/checkLogin?login=smuggled HTTP/1.1\r\n"
                                 "Host: x\r\n\r\n";
    return "POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + coding +
           "\r\n\r\n" + smuggled;
}

// No blank line is added at the end, so the caller decides whether the section ever ends.
// Fields(4000, "X-More: tail") makes 4000 lines of 14 bytes, 56000 bytes of trailer without an
// end.
std::string Fields(int count, const std::string& field) {
    std::string fields;
    for (int i = 0; i < count; ++i) {
        fields += field + "\r\n";
    }
    return fields;
}

std::vector<Hostile> HostileRequests() {
    const std::string huge(70000, 'v');
    // Each limit is approached from its own side. 150 fields of "a: b" come to only 900 bytes, so
    // they test the number of fields and not their size. The padding of 5000 bytes in the header
    // and 5000 in the trailer tests the sum of the two. The rows for codings differ in one header
    // value only, and a gzip body that is properly chunked is the one answered with 501.
    return {
        {"a trailer field of 70000 bytes",
         Chunked + OneChunk() + "0\r\nX-Big: " + huge + "\r\n\r\n", "HTTP/1.1 431"},
        {"a trailer that never ends", Chunked + OneChunk() + "0\r\n" + Fields(4000, "X-More: tail"),
         "HTTP/1.1 431"},
        {"too many trailer fields", Chunked + OneChunk() + "0\r\n" + Fields(150, "a: b") + "\r\n",
         "HTTP/1.1 431"},
        {"header and trailer over the limit together",
         "POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(5000, 'p') +
             "\r\nTransfer-Encoding: chunked\r\n\r\n" + OneChunk() +
             "0\r\nX-Pad: " + std::string(5000, 'q') + "\r\n\r\n",
         "HTTP/1.1 431"},
        {"too many header fields",
         "GET /healthz HTTP/1.1\r\nHost: x\r\n" + Fields(150, "a: b") + "\r\n", "HTTP/1.1 431"},
        {"a folded trailer field", Chunked + OneChunk() + "0\r\nX-A: b\r\n c\r\n\r\n",
         "HTTP/1.1 400"},
        {"a folded header field", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: b\r\n\tc\r\n\r\n",
         "HTTP/1.1 400"},
        {"a blank after the request line", "GET /healthz HTTP/1.1\r\n Host: x\r\n\r\n",
         "HTTP/1.1 400"},
        {"an endless chunk extension", Chunked + "1;ext=" + std::string(4000, 'e'), "HTTP/1.1 400"},
        {"a long chunk extension",
         Chunked + "1;ext=" + std::string(1500, 'e') + "\r\n{\r\n0\r\n\r\n", "HTTP/1.1 400"},
        {"an endless chunk size", Chunked + std::string(4000, '0'), "HTTP/1.1 400"},
        {"identity", WithCoding("identity"), "HTTP/1.1 400"},
        {"gzip", WithCoding("gzip"), "HTTP/1.1 400"},
        {"xchunked", WithCoding("xchunked"), "HTTP/1.1 400"},
        {"chunked, identity", WithCoding("chunked, identity"), "HTTP/1.1 400"},
        {"chunked twice", WithCoding("chunked, chunked"), "HTTP/1.1 400"},
        {"gzip, chunked", WithCoding("gzip, chunked"), "HTTP/1.1 501"},
        {"an unknown coding and a length",
         "POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n"
         "Content-Length: 5\r\n\r\n{}{}{",
         "HTTP/1.1 400"},
        {"chunked in HTTP/1.0",
         "POST /api/zarvocar/authenticate HTTP/1.0\r\nHost: x\r\nTransfer-Encoding: "
         "chunked\r\n\r\n" +
             OneChunk() + "0\r\n\r\n",
         "HTTP/1.0 400"},
    };
}

// A well-formed chunked request with a small trailer is served as any other.
const std::string GoodChunked = "POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: x\r\n"
                                "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                OneChunk() + "0\r\nX-Checksum: 1\r\n\r\n";

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after the last match, which guarantees progress and ends at
    // npos.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class HostileHttp : public ::testing::Test {
  protected:
    // Called by each test instead of SetUp, because the test chooses between plain HTTP and TLS.
    void Start(bool tls) {
        server::HttpSettings http;
        http.drainSeconds = 1;
        if (tls) {
            const auto files = server::DevCertificate::Ensure(folder.File("tls"));
            http.certificateFile = files.certificate;
            http.keyFile = files.key;
        }
        server.emplace("sqlite:" + folder.File("zarvo.sqlite"), clock, server::GameRules{}, http);
        origin = server->Origin();
        if (tls) {
            origin.replace(0, 4, "https");
        }
    }

    // Sends the request and half-closes; returns everything the server sent until its close.
    std::string Exchange(const std::string& request) {
        RawConnection connection(origin);
        EXPECT_TRUE(connection.connected);
        connection.Send(request);
        // After the half-close the server knows no more input will come, so a request that lacks
        // its end cannot keep it waiting for the rest.
        connection.EndSending();
        std::string reply;
        // A non-fatal check, since gtest's fatal ones cannot be used in a function that returns a
        // value. Whatever arrived is still returned for the caller to check.
        EXPECT_TRUE(connection.ClosedWithin(std::chrono::seconds(10), &reply))
            << "the connection was left open";
        return reply;
    }

    void ExpectEachRefused(const std::vector<Hostile>& requests) {
        for (const Hostile& hostile : requests) {
            SCOPED_TRACE(hostile.name);
            const std::string reply = Exchange(hostile.request);
            // rfind with position 0 can match only at the start of the text, so this is a "starts
            // with" test. It covers the protocol version too: the HTTP/1.0 row expects an HTTP/1.0
            // answer.
            EXPECT_EQ(reply.rfind(hostile.answer, 0), 0u) << reply.substr(0, 300);
            // Answers are counted by their Server header. Had the request hidden in a body been
            // answered as well, the count would be 2.
            EXPECT_EQ(Count(reply, "Server: zarvo-server"), 1)
                << "one answer, nothing smuggled: " << reply;
            EXPECT_NE(reply.find("Content-Type: application/json"), std::string::npos) << reply;
            EXPECT_NE(reply.find("\"status\":\"error\""), std::string::npos) << reply;
        }
        // Runs on the same server after the whole table. Wrong credentials are a refusal by the
        // game's rules, so the HTTP status is still 200.
        const std::string good = Exchange(GoodChunked);
        EXPECT_EQ(good.rfind("HTTP/1.1 200", 0), 0u) << good;
        EXPECT_NE(good.find("Wrong login or password"), std::string::npos) << good;
        RawConnection probe(origin);
        // This connection is not half-closed, so the request itself asks for the close that
        // ClosedWithin waits for.
        probe.Send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        std::string health;
        EXPECT_TRUE(probe.ClosedWithin(std::chrono::seconds(10), &health));
        EXPECT_EQ(health.rfind("HTTP/1.1 200", 0), 0u) << "the server goes on: " << health;
    }

    // Members are destroyed in reverse order, so the server goes before the clock and the folder
    // it was started with. Keep the server declared after both.
    TempFolder folder;
    ManualClock clock;
    std::optional<TestServer> server;
    std::string origin;
};

TEST_F(HostileHttp, EachFaultGetsOneRefusalAndTheServerGoesOn) {
    Start(false);
    ExpectEachRefused(HostileRequests());
}

TEST_F(HostileHttp, EachFaultGetsOneRefusalOverTls) {
    Start(true);
    ExpectEachRefused(HostileRequests());
}

// A client that sends its whole body before it reads gets the 413, not a reset: the server
// reads and drops the rest of the body before it closes.
TEST_F(HostileHttp, ABodyOverTheLimitStillGetsItsAnswer) {
    Start(false);
    const std::string body(20000, 'b');
    std::vector<std::thread> clients;
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and the vector never reallocates under them.
    std::vector<std::string> replies(8);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        clients.emplace_back([&, i] {
            RawConnection connection(origin);
            connection.Send("POST /api/zarvocar/register HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n");
            // Ten pieces of 2000 bytes with a pause before each spread the body over at least 200
            // ms, so the server can refuse the request while the client is still sending.
            for (std::size_t at = 0; at < body.size(); at += 2000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                connection.Send(body.substr(at, 2000));
            }
            connection.ClosedWithin(std::chrono::seconds(10), &replies[i]);
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    for (const std::string& reply : replies) {
        EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply;
        EXPECT_NE(reply.find("Request body too large"), std::string::npos) << reply;
    }
}

} // namespace
