// Stopping the server answers the requests it is working on before it lets go.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "tests/server/ManualClock.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

// A database whose health check waits until the test lets it go on.
class HeldStorage final : public Storage {
  public:
    // Takes over the real database; Begin and Read pass straight through, so only the health check
    // is held back.
    explicit HeldStorage(std::unique_ptr<Storage> inner) : m_Inner(std::move(inner)) {}
    std::unique_ptr<StorageTransaction> Begin() override { return m_Inner->Begin(); }
    std::unique_ptr<StorageTransaction> Read() override { return m_Inner->Read(); }
    // The wait gives up the mutex, so WaitUntilEntered and Release can take it meanwhile.
    // m_Released is never set back, so a check made after Release returns without blocking.
    bool Healthy() override {
        std::unique_lock lock(m_Mutex);
        m_Entered = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Released; });
        return m_Inner->Healthy();
    }
    // Testing m_Entered rather than just waiting for a signal means it does not matter whether the
    // health check got there first.
    void WaitUntilEntered() {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Entered; });
    }
    void Release() {
        std::lock_guard lock(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }

  private:
    std::unique_ptr<Storage> m_Inner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Released = false;
};

TEST(ServerStop, AnswersTheRequestsInFlightAndRefusesNewConnections) {
    TempFolder folder;
    ManualClock clock;
    HeldStorage storage(Storage::Open("sqlite:" + folder.File("zarvo.sqlite")));
    GameService service(storage, TestServer::Settings({}), clock);
    Metrics metrics;
    ApiRouter router(service, storage, metrics);
    HttpSettings http;
    http.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, so Port() is read only after Start().
    http.port = 0;
    HttpServer server(http, router, metrics);
    server.Start();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());

    auto answer =
        std::async(std::launch::async, [&] { return TestClient(origin).Get("/healthz"); });
    // Without this wait the stop could begin before the request had reached the server, and
    // nothing would be in flight.
    storage.WaitUntilEntered();
    auto stopped = std::async(std::launch::async, [&] { server.Stop(); });
    // Once the stop is under way no new connection gets through.
    HttpResult late;
    // Stop() runs on another thread, so the first tries may still be answered. Each try builds a
    // new client and so needs a new connection; status 0 means that no answer came.
    for (int i = 0; i < 500; ++i) {
        late = TestClient(origin).Get("/api/zarvocar/getLeaderboard?platform=web");
        if (late.status == 0) {
            break;
        }
    }
    EXPECT_EQ(late.status, 0);
    // This has to come before stopped.get(): a stop that waits for the held request could not end
    // while the health check is blocked.
    storage.Release();
    stopped.get();
    const HttpResult held = answer.get();
    EXPECT_EQ(held.status, 200);
    EXPECT_EQ(held.Status(), "ok");
}

} // namespace
