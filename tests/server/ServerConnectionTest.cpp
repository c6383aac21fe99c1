// Connection limits: idle and slow connections are closed after the time-out, and
// connections beyond the cap are closed at once while the open ones are still served.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "RawConnection.h"
#include "TestClient.h"
#include "TestServer.h"

namespace {

class ServerConnections : public ::testing::Test {
  protected:
    void Start(server::HttpSettings http) {
        server.emplace("sqlite:" + folder.File("zarvo.sqlite"), clock, server::GameRules{}, http);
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

} // namespace
