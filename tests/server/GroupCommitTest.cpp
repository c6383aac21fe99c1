// Work committed in groups: answered only after its batch is durable, one commit for all that
// queued meanwhile, and one failing piece never costs the others their changes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/GroupCommit.h"
#include "tests/server/GatedStorage.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

// The login fills the key, referral code and email too, so accounts with different logins share
// none of these, while using a login twice clashes with the stored one.
Account Player(const std::string& login) {
    Account account;
    account.login = account.loginKey = account.referralCode = login;
    account.email = account.emailKey = login + "@b";
    account.passwordHash = "not a hash";
    return account;
}

// Submits the work and waits for its batch's commit: what the work returned, or what it threw,
// or StorageError when its changes could not be committed.
template <class Work> auto Committed(GroupCommit& writes, Work work) {
    using Result = std::invoke_result_t<Work&, StorageTransaction&>;
    // An optional cannot hold void, so such work is wrapped to return true and sent through the
    // other branch.
    if constexpr (std::is_void_v<Result>) {
        Committed(writes, [&work](StorageTransaction& tx) {
            work(tx);
            return true;
        });
    } else {
        std::promise<void> finished;
        std::optional<Result> result;
        // The work may run more than once, and emplace() then replaces the result of the earlier
        // run. Both callbacks refer to locals of this call, which stay alive because get() below
        // blocks until the batch has reported.
        writes.Submit([&](StorageTransaction& tx) { result.emplace(work(tx)); },
                      [&finished](std::exception_ptr failure) {
                          if (failure) {
                              finished.set_exception(failure);
                          } else {
                              finished.set_value();
                          }
                      });
        // Rethrows what the batch reported, so the result is read only after a success.
        finished.get_future().get();
        return std::move(*result);
    }
}

// Tests here share one pattern: HoldTheWriter() keeps a first insert at the gate, other threads
// queue work while WaitUntilQueued() confirms each arrival, and Release() lets it all run. What
// was queued in between then forms one batch, in a known order.
class GroupCommitTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skipped test still gets here, and must not open a database.
        if (!IsSkipped()) {
            storage.emplace(database->Address());
            writes.emplace(*storage);
        }
    }
    void TearDown() override {
        // The writer was given a reference to the storage, so it has to go first.
        writes.reset();
        storage.reset();
    }

    // Holds the writer in the commit of a first piece of work, so that what is queued next
    // goes into one batch once Release() opens the gate.
    void HoldTheWriter(const std::string& login = "first") {
        // The gate closes before the insert starts, or its commit could slip through and leave the
        // writer free.
        storage->Close();
        first = std::async(std::launch::async, [this, login] { Insert(login); });
        // From here on the first insert is in a batch of its own, and later work can no longer
        // join it.
        storage->WaitForACommitAtTheGate();
    }
    void WaitUntilQueued(std::size_t count) {
        // A piece of work that never arrives fails the test after 30 seconds instead of hanging
        // it. The held insert is not part of the count.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (writes->Waiting() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(writes->Waiting(), count);
    }
    void Release() {
        storage->Open();
        // Waits for the held insert and rethrows its failure, if it had one.
        first.get();
    }
    void Insert(const std::string& login) {
        Committed(*writes, [&](StorageTransaction& tx) {
            tx.InsertAccount(Player(login));
            // Marks the work's changes as worth keeping; work that returns without this call has
            // them undone. The real commit comes later, for the whole batch.
            tx.Commit();
        });
    }
    std::future<void> InsertLater(const std::string& login) {
        return std::async(std::launch::async, [this, login] { Insert(login); });
    }
    // Queues the inserts, in this order, behind a held writer: they share the next batch.
    std::vector<std::future<void>> InsertInOneBatch(const std::vector<std::string>& logins) {
        HoldTheWriter();
        std::vector<std::future<void>> inserts;
        for (const auto& login : logins) {
            inserts.push_back(InsertLater(login));
            // The threads could reach the queue in any order, so each insert is seen there before
            // the next one starts.
            WaitUntilQueued(inserts.size());
        }
        Release();
        return inserts;
    }
    bool Stored(const std::string& login) {
        return storage->Read()->FindAccountByLoginKey(login).has_value();
    }

    std::optional<GatedStorage> storage;
    std::optional<GroupCommit> writes;
    // Holds the insert at the gate between HoldTheWriter() and Release(), whose get() uses it up.
    std::future<void> first;
};

ZARVO_ON_EVERY_BACKEND(GroupCommitTest);

TEST_P(GroupCommitTest, AnswersNothingBeforeItsCommitAndCommitsTheQueueTogether) {
    HoldTheWriter();
    std::vector<std::future<void>> waiting;
    for (int i = 0; i < 20; ++i) {
        waiting.push_back(InsertLater("player" + std::to_string(i)));
    }
    WaitUntilQueued(20);
    for (auto& each : waiting) {
        // A wait of zero only looks at the state: a timeout means the work is still unanswered.
        EXPECT_EQ(each.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
            << "answered before anything was committed";
    }
    // The gate comes before the wrapped commit, so another transaction cannot see the account yet.
    EXPECT_FALSE(Stored("first"));
    Release();
    for (auto& each : waiting) {
        each.get();
    }
    EXPECT_TRUE(Stored("first"));
    EXPECT_TRUE(Stored("player0") && Stored("player19"));
    // The held insert and the twenty behind it make 21 pieces of work; the first batch has one of
    // them and the second has twenty.
    EXPECT_EQ(writes->Items(), 21u);
    EXPECT_EQ(writes->Commits(), 2u) << "the twenty that queued share one commit";
}

TEST_P(GroupCommitTest, WorkThatFailsOrKeepsNothingUndoesOnlyItsOwnChanges) {
    HoldTheWriter();
    auto kept = InsertLater("kept");
    WaitUntilQueued(1);
    // Throws after its insert, so there is a change to undo while the work before it in the batch
    // must keep its own.
    auto thrower = std::async(std::launch::async, [this] {
        Committed(*writes, [](StorageTransaction& tx) {
            tx.InsertAccount(Player("thrower"));
            throw std::runtime_error("broken work");
        });
    });
    WaitUntilQueued(2);
    // Also writes, but returns without Commit(): the caller still gets the returned string,
    // although the insert is undone.
    auto refusal = std::async(std::launch::async, [this] {
        return Committed(*writes, [](StorageTransaction& tx) {
            tx.InsertAccount(Player("refused"));
            return std::string("refused without committing");
        });
    });
    WaitUntilQueued(3);
    auto alsoKept = InsertLater("also-kept");
    WaitUntilQueued(4);
    Release();

    kept.get();
    alsoKept.get();
    EXPECT_THROW(thrower.get(), std::runtime_error);
    EXPECT_EQ(refusal.get(), "refused without committing");
    EXPECT_TRUE(Stored("kept") && Stored("also-kept"));
    EXPECT_FALSE(Stored("thrower"));
    EXPECT_FALSE(Stored("refused"));
    EXPECT_EQ(writes->Commits(), 2u) << "all four in one batch";
}

// Without a savepoint of its own, a piece of work that writes and then keeps nothing must
// still leave nothing behind, whichever way it wrote.
TEST_P(GroupCommitTest, EveryKindOfWriteIsUndoneWhenItsWorkKeepsNothing) {
    Account owner = Player("owner");
    owner.appLives = 3;
    // The starting state is committed first: an account with 3 lives and a game in play. The
    // game's id is kept to compare with after each round.
    const std::int64_t game = Committed(*writes, [&](StorageTransaction& tx) {
        owner.id = tx.InsertAccount(owner);
        tx.StartGame(owner, 5);
        tx.Commit();
        return tx.FindAccountInPlay("owner")->game->id;
    });
    // Has the owner's id but values of 99, so a write that survived would show in the checks
    // below.
    Account changed = owner;
    changed.appLives = 99;
    changed.totalPoints = 99;
    const std::pair<const char*, std::function<void(StorageTransaction&)>> kinds[] = {
        {"InsertAccount", [](StorageTransaction& tx) { tx.InsertAccount(Player("intruder")); }},
        {"UpdateAccount", [&](StorageTransaction& tx) { tx.UpdateAccount(changed); }},
        {"UpdatePasswordHash",
         [&](StorageTransaction& tx) { tx.UpdatePasswordHash(owner.id, "changed"); }},
        {"SetReferrer", [&](StorageTransaction& tx) { tx.SetReferrer(owner.id, owner.id); }},
        {"StartGame", [&](StorageTransaction& tx) { tx.StartGame(changed, 7); }},
        {"FinishGame",
         [&](StorageTransaction& tx) { ASSERT_TRUE(tx.FinishGame(changed, game, "web", 9, 8)); }},
    };
    for (const auto& [name, write] : kinds) {
        SCOPED_TRACE(name);
        // Accounts from earlier rounds stay stored, so the logins carry the name of the write, as
        // in "first-StartGame" and "kept-StartGame".
        HoldTheWriter(std::string("first-") + name);
        // Goes ahead of the undone write in the same batch, so undoing that write by dropping the
        // whole transaction would lose this insert.
        auto kept = InsertLater(std::string("kept-") + name);
        WaitUntilQueued(1);
        auto undone = std::async(std::launch::async, [&, write = write] {
            Committed(*writes, [&](StorageTransaction& tx) { write(tx); });
        });
        WaitUntilQueued(2);
        Release();
        kept.get();
        undone.get();

        EXPECT_TRUE(Stored(std::string("kept-") + name));
        EXPECT_FALSE(Stored("intruder"));
        // The same game still in play shows that neither StartGame nor FinishGame left a trace;
        // the account's fields cover the other updates, and the login "intruder" covers the
        // insert.
        const auto inPlay = storage->Read()->FindAccountInPlay("owner");
        ASSERT_TRUE(inPlay && inPlay->game);
        EXPECT_EQ(inPlay->game->id, game);
        EXPECT_EQ(inPlay->account.appLives, 3);
        EXPECT_EQ(inPlay->account.totalPoints, 0);
        EXPECT_EQ(inPlay->account.passwordHash, owner.passwordHash);
        EXPECT_FALSE(inPlay->account.referredBy);
    }
}

TEST_P(GroupCommitTest, WorkThatRefusesWithoutWritingCostsItsBatchNoSecondTry) {
    HoldTheWriter();
    auto kept = InsertLater("kept");
    WaitUntilQueued(1);
    auto refusal = std::async(std::launch::async, [this] {
        return Committed(*writes, [](StorageTransaction& tx) {
            return tx.FindAccountByLoginKey("nobody").has_value(); // and keeps nothing
        });
    });
    WaitUntilQueued(2);
    auto alsoKept = InsertLater("also-kept");
    WaitUntilQueued(3);
    Release();
    kept.get();
    alsoKept.get();
    EXPECT_FALSE(refusal.get());
    EXPECT_TRUE(Stored("kept") && Stored("also-kept"));
    // One Begin() for the held insert and one for the batch of three; running that batch again
    // would make it 3. Stored() uses Read(), which is not counted.
    EXPECT_EQ(storage->Begun(), 2) << "the batch after the first ran once";
}

// On PostgreSQL a failed statement spoils its whole transaction: the others in the batch must
// still keep their changes, and the failed work is told.
TEST_P(GroupCommitTest, AStatementThatFailsInsideABatchCostsTheOthersNothing) {
    // The middle one's login is stored already.
    auto inserts = InsertInOneBatch({"kept", "first", "also-kept"});
    // The failing insert sits in the middle, so both a change made before the failure and one made
    // after it are checked.
    inserts[0].get();
    inserts[2].get();
    EXPECT_THROW(inserts[1].get(), StorageError);
    EXPECT_TRUE(Stored("kept") && Stored("also-kept"));
}

TEST_P(GroupCommitTest, WorkAloneInItsBatchKeepsNothingUnlessItCommits) {
    // Each call here waits for its answer before the next one is made, so every piece of work has
    // a batch to itself.
    EXPECT_THROW(Committed(*writes,
                           [](StorageTransaction& tx) {
                               tx.InsertAccount(Player("thrower"));
                               throw std::runtime_error("broken work");
                           }),
                 std::runtime_error);
    Committed(*writes, [](StorageTransaction& tx) { tx.InsertAccount(Player("refused")); });
    Insert("kept");
    EXPECT_FALSE(Stored("thrower"));
    EXPECT_FALSE(Stored("refused"));
    EXPECT_TRUE(Stored("kept"));
    // Only Insert() called Commit(); the batches that kept nothing are not counted.
    EXPECT_EQ(writes->Commits(), 1u);
}

TEST_P(GroupCommitTest, ABatchThatCannotCommitIsRunPieceByPiece) {
    // The storage finds "doomed" in the shared transaction and throws before the wrapped commit,
    // so nothing of the batch is kept and its works can be run again. Alone, the other two succeed
    // and only "doomed" fails once more.
    auto inserts = InsertInOneBatch({"before", "doomed", "after"});
    inserts[0].get();
    inserts[2].get();
    EXPECT_THROW(inserts[1].get(), StorageError);
    EXPECT_TRUE(Stored("before") && Stored("after"));
    EXPECT_FALSE(Stored("doomed"));
    EXPECT_EQ(writes->Items(), 3u) << "first, then before and after alone, each once";
}

TEST_P(GroupCommitTest, ABatchWhoseCommitIsInDoubtIsNeverRunAgain) {
    // Atomic because the works run outside the test's own thread.
    std::atomic<int> runs = 0;
    const auto counted = [&](const std::string& login) {
        return std::async(std::launch::async, [&, login] {
            Committed(*writes, [&](StorageTransaction& tx) {
                ++runs;
                tx.InsertAccount(Player(login));
                tx.Commit();
            });
        });
    };
    HoldTheWriter();
    auto before = counted("before");
    WaitUntilQueued(1);
    auto uncertain = counted("uncertain");
    WaitUntilQueued(2);
    Release();

    // Here the wrapped commit does go through and the error comes after it. Both works share that
    // commit, so both are told of the doubt although only one holds the special login.
    EXPECT_THROW(before.get(), StorageInDoubt) << "nobody is told \"ok\" about a doubtful commit";
    EXPECT_THROW(uncertain.get(), StorageInDoubt);
    // Each work ran once; running the batch again would raise this to 3 or 4, and its inserts
    // would meet their own stored logins.
    EXPECT_EQ(runs, 2) << "work that may have been kept is not done twice";
    EXPECT_TRUE(Stored("before") && Stored("uncertain"));
}

TEST_P(GroupCommitTest, WorkIsTriedAgainAfterAConflictOnceItsBatchHasCommitted) {
    HoldTheWriter();
    auto neighbour = InsertLater("neighbour");
    WaitUntilQueued(1);
    std::vector<bool> neighbourStored; // at each try
    auto conflicted = std::async(std::launch::async, [&] {
        Committed(*writes, [&](StorageTransaction& tx) {
            // Stored() reads in a transaction of its own, so it sees the neighbour only once the
            // batch has committed.
            neighbourStored.push_back(Stored("neighbour"));
            tx.InsertAccount(Player("second-try"));
            // Only the first try conflicts: the list has one entry then and two at the next.
            if (neighbourStored.size() == 1) {
                throw StorageConflict("deadlock detected");
            }
            tx.Commit();
        });
    });
    WaitUntilQueued(2);
    Release();
    neighbour.get();
    conflicted.get();
    // Tried again inside the same batch, it would still wait for locks that batch holds.
    EXPECT_EQ(neighbourStored, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Stored("second-try"));

    int hopeless = 0;
    EXPECT_THROW(Committed(*writes,
                           [&](StorageTransaction&) {
                               ++hopeless;
                               throw StorageConflict("deadlock detected");
                           }),
                 StorageConflict);
    // The first run plus the allowed retries; after the last one the conflict itself reaches the
    // caller.
    EXPECT_EQ(hopeless, GroupCommit::ConflictRetries + 1);
}

// The batch locks the accounts its works name with one statement and answers their reads
// from it; a read after a write in the same batch (or after a rolled-back one) must still
// see the account as it now is.
TEST_P(GroupCommitTest, AccountsLockedForABatchAreReadAfreshOnceWritten) {
    // Both accounts must be stored beforehand, because the work below uses what it finds without
    // checking.
    Insert("anna");
    Insert("bert");
    // Adds one life to the account as the work reads it, so a stale read shows up as a wrong total
    // at the end.
    const auto addLife = [this](const std::string& login, bool keep) {
        std::promise<void> done;
        // The future is taken before the promise moves into a shared_ptr, which keeps the callback
        // copyable; a promise held by value would not.
        auto finished = done.get_future();
        // Committed() would block until the batch is over, so this submits directly and one thread
        // can queue all the works. The last argument names the account, so that the batch can lock
        // it ahead.
        writes->Submit(
            [login, keep](StorageTransaction& tx) {
                auto account = tx.FindAccountByLoginKey(login);
                ++account->appLives;
                tx.UpdateAccount(*account);
                if (keep) {
                    tx.Commit();
                }
            },
            [done = std::make_shared<std::promise<void>>(std::move(done))](
                std::exception_ptr failure) {
                failure ? done->set_exception(failure) : done->set_value();
            },
            login);
        return finished.share();
    };
    HoldTheWriter();
    std::vector<std::shared_future<void>> works;
    for (const auto& [login, keep] : {std::pair{"anna", true},
                                      {"bert", false},
                                      {"anna", true},
                                      {"bert", true},
                                      {"anna", false},
                                      {"anna", true}}) {
        works.push_back(addLife(login, keep));
        // The totals depend on the order of the works, so each must be queued before the next.
        WaitUntilQueued(works.size());
    }
    Release();
    for (auto& work : works) {
        work.get();
    }
    // anna goes 1, 2, then 3 undone back to 2, then 3. Reading the undone value would end at 4,
    // and reading the value locked at the start each time would end at 1.
    EXPECT_EQ(storage->Read()->FindAccountByLoginKey("anna")->appLives, 3);
    // bert's first life is undone, so the second work starts from 0 again.
    EXPECT_EQ(storage->Read()->FindAccountByLoginKey("bert")->appLives, 1);
}

} // namespace

// A database that leaves its commits' flush to Flush(), which the test holds or makes fail.
class HeldFlushStorage final : public Storage {
  public:
    explicit HeldFlushStorage(const std::string& address) : m_Inner(Storage::Open(address)) {}

    std::unique_ptr<StorageTransaction> Begin() override { return m_Inner->Begin(); }
    std::unique_ptr<StorageTransaction> Read() override { return m_Inner->Read(); }
    bool Healthy() override { return true; }
    // Has GroupCommit call Flush() after a commit and hold its answers until that returns.
    bool FlushesApart() const override { return true; }
    void Flush() override {
        std::unique_lock lock(m_Mutex);
        // Counted and announced before the wait, so WaitForAFlush() wakes while the flush is still
        // held.
        ++m_Flushes;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
        // Read after the wait, so the outcome is the one set by the call that opened the gate.
        if (m_Fails) {
            throw StorageError("disk full");
        }
    }

    void Hold() { Set(false, false); }
    void Open(bool fails = false) { Set(true, fails); }
    // The count is never reset, so this waits for the first flush only; later calls return at
    // once.
    void WaitForAFlush() {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Flushes > 0; });
    }

  private:
    // Sets both flags under one lock, so a held flush cannot wake between them and act on the old
    // outcome.
    void Set(bool open, bool fails) {
        std::lock_guard lock(m_Mutex);
        m_Open = open;
        m_Fails = fails;
        m_Changed.notify_all();
    }

    std::unique_ptr<Storage> m_Inner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = true;
    bool m_Fails = false;
    int m_Flushes = 0;
};

// The commit is visible at once, but its work is answered only once a flush that began after
// it is over; a flush that fails leaves the work in doubt, for it may or may not be on disk.
TEST(GroupCommitFlushedApart, WorkIsAnsweredOnlyAfterTheFlushOfItsCommit) {
    TestDatabase database(Backend::Sqlite);
    HeldFlushStorage storage(database.Address());
    // Declared after the storage it uses, and so destroyed before it.
    GroupCommit writes(storage);
    const auto insert = [&](const std::string& login) {
        return std::async(std::launch::async, [&writes, login] {
            Committed(writes, [&](StorageTransaction& tx) {
                tx.InsertAccount(Player(login));
                tx.Commit();
            });
        });
    };
    // Held before the insert starts, or its flush could be over before the test looks.
    storage.Hold();
    auto held = insert("held");
    storage.WaitForAFlush();
    // The flush has begun, so the commit is already done and a separate read sees it.
    EXPECT_TRUE(storage.Read()->FindAccountByLoginKey("held")) << "committed";
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "answered before its flush";
    storage.Open();
    held.get();

    // Lets the flush through but makes it throw a StorageError, which the caller must get as
    // StorageInDoubt: the commit itself did happen.
    storage.Open(true);
    EXPECT_THROW(insert("unflushed").get(), StorageInDoubt);
    // One failed flush must not stop the writer: the next work is flushed and answered as usual.
    storage.Open();
    insert("after").get();
    writes.Settle();
}
