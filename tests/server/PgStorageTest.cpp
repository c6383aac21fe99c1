// The PostgreSQL backend's own duties: migrations shared by several servers, refusing a
// newer schema, and keeping the password of its address out of the log.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "server/PgSchema.h"
#include "server/Storage.h"
#include "tests/server/TestDatabase.h"

using server::Account;
using server::Storage;
using server::StorageConflict;
using server::StorageError;

namespace {

class PgStorage : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a configured PostgreSQL address the test is skipped before database is filled,
        // and googletest then leaves out its body.
        if (TestDatabase::PostgresAddress().empty()) {
            GTEST_SKIP() << TestDatabase::NoPostgres;
        }
        database.emplace(Backend::Postgres);
    }
    // Opens a connection of its own for each statement. With a nontransaction there is nothing to
    // commit, so the UPDATE in a test takes effect at once.
    pqxx::result Query(const std::string& sql) {
        pqxx::connection connection(database->Address());
        return pqxx::nontransaction(connection).exec(sql);
    }

    std::optional<TestDatabase> database;
};

TEST_F(PgStorage, ServersStartingTogetherMigrateOnce) {
    std::vector<std::thread> servers;
    std::atomic<int> failures = 0;
    for (int i = 0; i < 4; ++i) {
        servers.emplace_back([&] {
            // The exception has to be caught inside the thread: one that escaped it would end the
            // whole test program. The counter is atomic because the four threads share it.
            try {
                Storage::Open(database->Address(), 2);
            } catch (const StorageError&) {
                ++failures;
            }
        });
    }
    for (auto& server : servers) {
        server.join();
    }
    EXPECT_EQ(failures, 0);
    const auto rows = Query("SELECT version FROM schema_version");
    // Exactly one row: a server that recorded the version a second time would leave more.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<int>(), server::PgSchema::LatestVersion());
    EXPECT_TRUE(Storage::Open(database->Address())->Healthy());
}

TEST_F(PgStorage, ADatabaseFromANewerServerIsRefusedAndLeftAlone) {
    Storage::Open(database->Address());
    Query("UPDATE schema_version SET version = 99");
    EXPECT_THROW(Storage::Open(database->Address()), StorageError);
    // The refused start must not have written its own version over the 99.
    EXPECT_EQ(Query("SELECT version FROM schema_version")[0][0].as<int>(), 99);
}

// All the names and keys come from the login, so accounts with different logins do not clash,
// while two made from the same login clash in every one of them.
Account NewAccount(const std::string& login) {
    Account account;
    account.login = account.loginKey = account.referralCode = login;
    account.email = account.emailKey = login + "@b";
    account.passwordHash = "not a hash";
    return account;
}

// Both ways two transactions can get in each other's way are conflicts, to be run again.
TEST_F(PgStorage, DeadlocksAndRacesForAUniqueKeyAreConflicts) {
    auto storage = Storage::Open(database->Address());
    {
        auto tx = storage->Begin();
        tx->InsertAccount(NewAccount("ann"));
        tx->InsertAccount(NewAccount("bob"));
        tx->Commit();
    }
    {
        // Each locks one account, then wants the other's.
        auto first = storage->Begin();
        auto second = storage->Begin();
        // Both first locks are taken here, before the thread starts, so the deadlock does not
        // depend on timing: first holds "ann" and second holds "bob" when each asks for the other.
        first->FindAccountByLoginKey("ann");
        second->FindAccountByLoginKey("bob");
        std::atomic<int> conflicts = 0;
        // Needs its own thread because both calls block: second waits for "ann" while first waits
        // for "bob" below. PostgreSQL notices the circle and aborts one transaction, which frees
        // its locks and lets the other call return.
        std::thread other([&] {
            try {
                second->FindAccountByLoginKey("ann");
            } catch (const StorageConflict&) {
                ++conflicts;
            }
        });
        try {
            first->FindAccountByLoginKey("bob");
        } catch (const StorageConflict&) {
            ++conflicts;
        }
        other.join();
        EXPECT_EQ(conflicts, 1) << "one of the two gives way";
    }
    {
        // The same new login from two transactions: the second waits, then conflicts.
        auto first = storage->Begin();
        auto second = storage->Begin();
        first->InsertAccount(NewAccount("cat"));
        std::thread other([&] {
            Account twin = NewAccount("cat");
            // Referral code and email are changed so that only the login clashes with the first
            // "cat".
            twin.referralCode = "other";
            twin.email = twin.emailKey = "twin@b";
            // PostgreSQL makes this insert wait while the other transaction holding the same key
            // is undecided. The commit below turns the wait into a conflict; a rollback would have
            // let the insert through.
            EXPECT_THROW(second->InsertAccount(twin), StorageConflict);
        });
        // Gives the other thread time to reach its insert and wait there before the key is
        // committed.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first->Commit();
        other.join();
    }
}

TEST_F(PgStorage, AnUnreachableDatabaseIsAStorageError) {
    // connect_timeout limits the attempt to two seconds, so an address that gives no reply cannot
    // hold up the test.
    EXPECT_THROW(Storage::Open("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"),
                 StorageError);
}

TEST(DatabaseAddress, PasswordsAreHiddenInTheLog) {
    // Each pair is an address and the text expected for it. An address without a password stays as
    // it is; one with a password becomes a list of settings with *** in its place, even if the
    // password is empty. One that cannot be parsed is replaced whole, since there is no telling
    // which part of it is secret.
    const std::pair<std::string, std::string> cases[] = {
        {"sqlite:/var/lib/zarvo/db.sqlite", "sqlite:/var/lib/zarvo/db.sqlite"},
        {"postgresql://zarvo@db:5432/zarvo", "postgresql://zarvo@db:5432/zarvo"},
        {"postgresql://zarvo:s3cr3t@db/zarvo", "user=zarvo password=*** dbname=zarvo host=db"},
        {"postgres://zarvo:p%40ss@db/zarvo?sslmode=require",
         "user=zarvo password=*** dbname=zarvo host=db sslmode=require"},
        {"postgresql://db/zarvo?user=z&password=s3cr3t&sslmode=require",
         "user=z password=*** dbname=zarvo host=db sslmode=require"},
        // libpq decodes escapes in a parameter's name too.
        {"postgresql://db/zarvo?pass%77ord=SECRET", "password=*** dbname=zarvo host=db"},
        {"postgresql://db/zarvo?sslpassword=SECRET&application_name=a%20b",
         "dbname=zarvo host=db application_name='a b' sslpassword=***"},
        {"postgresql://db/zarvo?password=", "password=*** dbname=zarvo host=db"},
        {"postgresql://db/zarvo?nonsense=SECRET", "(a PostgreSQL address that cannot be read)"},
        {"postgresql://u:SECRET@[::1/zarvo", "(a PostgreSQL address that cannot be read)"},
    };
    for (const auto& [address, shown] : cases) {
        EXPECT_EQ(Storage::Redacted(address), shown) << address;
        // Also holds if an expected text above is edited by mistake. It looks for SECRET in
        // capitals only; the cases with other passwords rest on the exact match.
        EXPECT_EQ(Storage::Redacted(address).find("SECRET"), std::string::npos);
    }
}

} // namespace
