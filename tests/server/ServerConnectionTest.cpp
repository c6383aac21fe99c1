// Connection limits: idle and slow connections are closed after the time-out, and
// connections beyond the cap are closed at once while the open ones are still served. A
// server on a socket file serves a proxy on the same machine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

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

TEST_F(ServerConnections, ConnectionsBeyondTheCapAreClosedAtOnce) {
    server::HttpSettings http;
    http.maxConnections = 2;
    Start(http);
    TestClient first(server->Origin());
    TestClient second(server->Origin());
    ASSERT_EQ(first.Get("/healthz").status, 200);
    ASSERT_EQ(second.Get("/healthz").status, 200);

    RawConnection third(server->Origin());
    EXPECT_TRUE(third.ClosedWithin(std::chrono::seconds(10)));
    EXPECT_EQ(first.Get("/healthz").newConnections, 0) << "the open ones are still served";
    const HttpResult metrics = second.Get("/metrics");
    EXPECT_NE(metrics.body.find("zarvo_refused_connections_total 1\n"), std::string::npos)
        << metrics.body;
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

} // namespace
