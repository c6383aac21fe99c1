// Callers that find no kept leaderboard at the same moment share one database read, unless a
// result was reported after that read began.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ForwardingTransaction.h"
#include "tests/server/ManualClock.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

// A database whose leaderboard reads wait at a gate the test opens.
class GatedBoards final : public Storage {
  public:
    explicit GatedBoards(const std::string& file) : m_Inner(Storage::Open("sqlite:" + file)) {}

    std::unique_ptr<StorageTransaction> Begin() override { return m_Inner->Begin(); }
    // Only transactions from Read() are wrapped. Those from Begin() never stop at the gate, so a
    // report can commit while leaderboard reads are held.
    std::unique_ptr<StorageTransaction> Read() override {
        return std::make_unique<Transaction>(m_Inner->Read(), *this);
    }
    bool Healthy() override { return true; }

    // The gate is not closed again: reads already waiting go on, and later ones pass straight
    // through.
    void Open() {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    // Waits until `reads` leaderboard reads have reached the gate; false after a few seconds.
    bool WaitForReads(int reads) {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_Reads >= reads; });
    }
    int Reads() {
        std::lock_guard lock(m_Mutex);
        return m_Reads;
    }

  private:
    // A base class rather than a member, and listed first: bases are built before members, and
    // ForwardingTransaction needs a reference to *inner while it is being built.
    struct Owner {
        std::unique_ptr<StorageTransaction> inner;
    };
    class Transaction final : private Owner, public ForwardingTransaction {
      public:
        Transaction(std::unique_ptr<StorageTransaction> wrapped, GatedBoards& storage)
            : Owner{std::move(wrapped)}, ForwardingTransaction(*Owner::inner), m_Storage(storage) {}
        // Waits before the query is passed on, so a read held at the gate has not yet asked the
        // database for the board.
        std::vector<LeaderboardEntry> Leaderboard(std::string_view platform, int limit) override {
            m_Storage.Pass();
            return ForwardingTransaction::Leaderboard(platform, limit);
        }

      private:
        GatedBoards& m_Storage;
    };

    // Counts the read before waiting, so WaitForReads sees it while it is still held. The wait
    // releases the mutex, which lets further reads arrive and Open() get in.
    void Pass() {
        std::unique_lock lock(m_Mutex);
        ++m_Reads;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
    }

    std::unique_ptr<Storage> m_Inner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    int m_Reads = 0;
};

class LeaderboardRead : public ::testing::Test {
  protected:
    std::future<LeaderboardCache::Board> Ask() {
        // Without launch::async the call could be put off until get(), and WaitForReads would wait
        // for a read that never starts.
        return std::async(std::launch::async, [this] { return service.Leaderboard("web"); });
    }

    // The order matters: service uses storage and clock, and storage has its file in folder.
    // Members are destroyed in reverse, so each outlives its users.
    TempFolder folder;
    ManualClock clock;
    GatedBoards storage{folder.File("zarvo.sqlite")};
    GameService service{storage, TestServer::Settings({}), clock};
};

TEST_F(LeaderboardRead, CallersThatMissTogetherShareOneRead) {
    std::vector<std::future<LeaderboardCache::Board>> answers;
    answers.push_back(Ask());
    ASSERT_TRUE(storage.WaitForReads(1));
    for (int i = 0; i < 5; ++i) {
        answers.push_back(Ask());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let them all miss
    storage.Open();
    const auto first = answers.front().get();
    for (std::size_t i = 1; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].get(), first);
    }
    // Six callers asked in all, the first and five more, and a single read reached the gate.
    EXPECT_EQ(storage.Reads(), 1);
}

TEST_F(LeaderboardRead, ACallerAfterAReportDoesNotWaitForAnOlderRead) {
    using namespace Utils::NetworkinManager::NetworkBeans;
    ASSERT_EQ(service.Register(RegistrationBean{"ivo@b", "ivo", "secret1"}, "a").status, "ok");
    const std::string key = TestClient::Key;
    ASSERT_EQ(service.StartGame(AuthorizationBean{"ivo", "secret1", key, ""}, "a").status, "ok");
    clock.Advance(60'000);

    auto before = Ask(); // misses and reads...
    ASSERT_TRUE(storage.WaitForReads(1));
    EndGameBean report;
    report.login = "ivo";
    report.password = "secret1";
    report.key = key;
    report.platform = "web";
    report.points = 420;
    ASSERT_EQ(service.EndGame(report, "a").status, "ok"); // ...while a result comes in
    auto after = Ask();
    // EXPECT rather than ASSERT, so that the gate is still opened below. Leaving with it closed
    // would hang, since a future from std::async waits in its destructor for its task to end.
    EXPECT_TRUE(storage.WaitForReads(2)) << "the later caller waited for the older read";
    storage.Open();
    const auto board = after.get();
    ASSERT_EQ(board->data->leaderboard->size(), 1u);
    EXPECT_EQ(board->data->leaderboard->front().iPoints, 420);
    // Waits for the older read and rethrows any exception from it; which board it got is not
    // checked, as either would do.
    before.get();
}

} // namespace
