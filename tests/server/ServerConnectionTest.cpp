// Connection limits: idle and slow connections are closed after the time-out; at the cap an
// idle connection makes room for a new one, else the new one is closed at once while the open
// ones are still served; one address gets only its share. A server on a socket file serves a
// proxy on the same machine. Answers leave at once, without waiting for acknowledgements.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/DevCertificate.h"
#include "server/GameService.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

namespace {

class ServerConnections : public ::testing::Test {
  protected:
    void Start(server::HttpSettings http, const server::GameRules& rules = {}) {
        server.emplace("sqlite:" + folder.File("zarvo.sqlite"), clock, rules, http);
    }

    TempFolder folder;
    ManualClock clock;
    std::optional<TestServer> server;
};

TEST_F(ServerConnections, IdleAndSlowConnectionsTimeOut) {
    server::HttpSettings http;
    http.timeoutSeconds = 1;
    Start(http);
    RawConnection idle(server->Origin());
    RawConnection slow(server->Origin());
    ASSERT_TRUE(idle.connected && slow.connected);
    slow.Send("POST /api/zarvocar/startGame HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
    EXPECT_TRUE(idle.ClosedWithin(std::chrono::seconds(10)));
    std::string answer;
    EXPECT_TRUE(slow.ClosedWithin(std::chrono::seconds(10), &answer));
    EXPECT_EQ(answer, "") << "a request that never finished gets no answer";
    TestClient client(server->Origin());
    EXPECT_EQ(client.Get("/healthz").status, 200);
}

// Slow clients: each has sent part of a request, so none of them is idle.
std::vector<std::unique_ptr<RawConnection>> Slow(const std::string& origin, int count,
                                                 const std::string& from = "") {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < count; ++i) {
        slow.push_back(std::make_unique<RawConnection>(origin, from));
        EXPECT_TRUE(slow.back()->connected);
        slow.back()->Send("GET /healthz HTTP/1.1\r\n");
    }
    // Until the server has read them: a connection it has not read from yet counts as idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return slow;
}

std::string Health(const std::string& origin, const std::string& from = "") {
    RawConnection probe(origin, from);
    probe.Send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string reply;
    probe.ClosedWithin(std::chrono::seconds(10), &reply);
    return reply.substr(0, reply.find("\r\n"));
}

TEST_F(ServerConnections, ConnectionsBeyondTheCapAreClosedWhenNoneIsIdle) {
    server::HttpSettings http;
    http.maxConnections = 2;
    Start(http);
    auto slow = Slow(server->Origin(), 2);
    RawConnection third(server->Origin());
    std::string answer;
    EXPECT_TRUE(third.ClosedWithin(std::chrono::seconds(5), &answer));
    EXPECT_EQ(answer, "");

    slow[0]->Send("Host: x\r\nConnection: close\r\n\r\n");
    std::string reply;
    EXPECT_TRUE(slow[0]->ClosedWithin(std::chrono::seconds(10), &reply));
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << "the open ones are still served";
    slow.erase(slow.begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // until the server has closed it
    TestClient client(server->Origin());
    const HttpResult metrics = client.Get("/metrics");
    EXPECT_NE(metrics.body.find("zarvo_refused_connections_total 1\n"), std::string::npos)
        << metrics.body;
}

// At the cap, the connection that has waited longest for its next request makes room.
TEST_F(ServerConnections, AnIdleConnectionMakesRoomForANewOne) {
    server::HttpSettings http;
    http.maxConnections = 2;
    Start(http);
    TestClient oldest(server->Origin());
    ASSERT_EQ(oldest.Get("/healthz").status, 200);
    // The server goes back to waiting on `oldest` right after its answer: let that happen
    // before `newer` comes, so `oldest` is the one idle the longest.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawConnection newer(server->Origin());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    EXPECT_EQ(Health(server->Origin()), "HTTP/1.1 200 OK");
    newer.Send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string reply;
    EXPECT_TRUE(newer.ClosedWithin(std::chrono::seconds(10), &reply));
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << "the newer idle one stays: " << reply;
    const HttpResult again = oldest.Get("/healthz");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.newConnections, 1) << "the oldest idle one was closed";
}

TEST_F(ServerConnections, OneAddressCannotTakeEveryConnection) {
    server::HttpSettings http;
    http.maxConnectionsPerAddress = 3;
    Start(http);
    auto slow = Slow(server->Origin(), 3, "127.0.0.1");
    RawConnection fourth(server->Origin(), "127.0.0.1");
    EXPECT_TRUE(fourth.ClosedWithin(std::chrono::seconds(5)));
    EXPECT_EQ(Health(server->Origin(), "127.0.0.2"), "HTTP/1.1 200 OK")
        << "another address is served";
    slow.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // until the server has closed them
    EXPECT_EQ(Health(server->Origin(), "127.0.0.1"), "HTTP/1.1 200 OK")
        << "the address gets its places back";
}

// The TLS handshake has a short time of its own: a connection that never starts one does not
// hold its place for the whole request time-out.
TEST_F(ServerConnections, ATlsConnectionWithoutAHandshakeIsClosedSoon) {
    server::HttpSettings http;
    const auto files = server::DevCertificate::Ensure(folder.File("tls"));
    http.certificateFile = files.certificate;
    http.keyFile = files.key;
    http.handshakeTimeoutSeconds = 1;
    Start(http);
    RawConnection silent(server->Origin()); // plain TCP: it never says hello
    ASSERT_TRUE(silent.connected);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.ClosedWithin(std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The proxy in front (nginx on the same machine) is the only peer, so its X-Forwarded-For
// names the player: sign-in limits count each player's address, not the proxy's.
TEST_F(ServerConnections, ASocketFileServesAProxyOnThisMachine) {
    server::HttpSettings http;
    http.localSocket = folder.File("zarvo.sock");
    server::GameRules rules;
    rules.signInAttempts = 2;
    Start(http, rules);
    struct stat file {};
    ASSERT_EQ(stat(http.localSocket.c_str(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0660u) << "for its owner and group only";

    TestClient player("http://localhost");
    player.UseSocketFile(http.localSocket);
    player.SetForwardedFor("198.51.100.1");
    ASSERT_EQ(player.Register("tom", "tom@example.test", "secret1").Status(), "ok");
    TestClient guesser("http://localhost");
    guesser.UseSocketFile(http.localSocket);
    guesser.SetForwardedFor("203.0.113.9");
    for (const char* login : {"ann", "bob"}) {
        EXPECT_EQ(guesser.Authenticate(login, "guess").Message(),
                  server::GameService::WrongCredentials);
    }
    EXPECT_EQ(guesser.Authenticate("tom", "secret1").Message(),
              server::GameService::TooManyAttempts);
    EXPECT_EQ(player.Authenticate("tom", "secret1").Status(), "ok")
        << "another player behind the same proxy is not held back";
    EXPECT_EQ(player.Leaderboard("web").Status(), "ok");

    server::Metrics metrics;
    server::HttpServer second(http, server->Router(), metrics);
    EXPECT_THROW(second.Start(), std::runtime_error) << "one server per socket file";
    EXPECT_EQ(player.Get("/healthz").status, 200);
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(http.localSocket)) << "a stop removes the file";

    {
        // A server killed before its stop leaves its file behind.
        boost::asio::io_context io;
        boost::asio::local::stream_protocol::acceptor left(
            io, boost::asio::local::stream_protocol::endpoint(http.localSocket));
    }
    ASSERT_TRUE(std::filesystem::exists(http.localSocket));
    Start(http, rules);
    EXPECT_EQ(player.Get("/healthz").status, 200) << "the next start replaces it";
}

// The server's end of the loopback connection whose client end is `client` (both ends are in
// this process), or -1 while the server has not accepted it.
int ServerEndOf(int client) {
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    getsockname(client, reinterpret_cast<sockaddr*>(&mine), &size);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        if (fd != client && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
            peerSize == size && std::memcmp(&peer, &mine, size) == 0) {
            return fd;
        }
    }
    return -1;
}

// With Nagle's algorithm, an answer written while the client has not yet acknowledged the
// last bytes (over TLS: the session tickets after the handshake) waits for its delayed
// acknowledgement, 40 ms on Linux.
TEST_F(ServerConnections, AcceptedConnectionsSendWithoutDelay) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "tls" : "plain");
        server::HttpSettings http;
        if (tls) {
            const auto files = server::DevCertificate::Ensure(folder.File("tls"));
            http.certificateFile = files.certificate;
            http.keyFile = files.key;
        }
        Start(http);
        const std::string origin = server->Origin();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port =
            htons(static_cast<std::uint16_t>(std::stoi(origin.substr(origin.rfind(':') + 1))));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        int end = -1;
        for (int i = 0; i < 500 && end < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            end = ServerEndOf(client);
        }
        ASSERT_GE(end, 0) << "the server accepted the connection";
        int noDelay = 0;
        // The server sets its options right after the accept: give it a moment.
        for (int i = 0; i < 100 && !noDelay; ++i) {
            socklen_t size = sizeof noDelay;
            ASSERT_EQ(getsockopt(end, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_NE(noDelay, 0);
        close(client);
        server.reset();
    }
}

} // namespace
