// Sign-in reads taken together: each caller gets the row of exactly its own login key, however
// the keys are spelled, and a failed read reaches every caller of its batch.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "server/GroupRead.h"
#include "server/Storage.h"
#include "tests/server/TestDatabase.h"

using namespace server;

namespace {

class GroupReadTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The base SetUp may skip the test, for instance when its backend is not available;
        // storage then stays null and no test body runs to use it.
        if (!IsSkipped()) {
            storage = Storage::Open(database->Address());
        }
    }
    // Commits one account whose fields all differ from those of earlier ones: m_Stored gives email
    // and referral code "r1", "r2" and so on. The password hash is built from the key, so a row
    // handed to the wrong caller shows.
    void Store(const std::string& loginKey) {
        Account account;
        account.login = account.loginKey = loginKey;
        account.email = account.emailKey = account.referralCode = "r" + std::to_string(++m_Stored);
        account.passwordHash = "hash of " + loginKey;
        auto tx = storage->Begin();
        tx->InsertAccount(account);
        tx->Commit();
    }

    std::unique_ptr<Storage> storage;

  private:
    int m_Stored = 0;
};

TEST_P(GroupReadTest, EachCallerGetsTheRowOfItsOwnKey) {
    // Spelled to break a careless array literal or a match on a part of the key.
    const std::vector<std::string> stored = {"anna",   "anna2",   "qu\"ote",  "back\\slash",
                                             "com,ma", "{brace}", "blank in", "NULL"};
    for (const auto& key : stored) {
        Store(key);
    }
    std::vector<std::string> wanted = stored;
    // None of these is stored, yet each is close to a key that is: "ann" begins "anna", and
    // "anna,anna2" would match two rows if the keys were joined with commas and split again.
    wanted.insert(wanted.end(), {"ann", "nobody", "\"anna\"", "anna,anna2"});
    // Declared before the GroupRead, because the callbacks write into it by reference. A promise
    // takes one result only, so a second call for the same caller would throw.
    std::vector<std::promise<std::optional<Account>>> rows(wanted.size());
    {
        GroupRead reads(*storage);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            reads.Find(wanted[i],
                       [&rows, i](std::optional<Account> row, std::exception_ptr failure) {
                           if (failure) {
                               rows[i].set_exception(failure);
                           } else {
                               rows[i].set_value(std::move(row));
                           }
                       });
        }
        reads.Settle();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // get() rethrows a failure stored by the callback, and would wait forever for a caller
        // that was never answered.
        const auto row = rows[i].get_future().get();
        if (i < stored.size()) {
            ASSERT_TRUE(row) << wanted[i];
            EXPECT_EQ(row->loginKey, wanted[i]);
            EXPECT_EQ(row->passwordHash, "hash of " + wanted[i]);
        } else {
            EXPECT_FALSE(row) << wanted[i];
        }
    }
}

TEST(GroupRead, AFailedReadReachesEveryCallerOfItsBatch) {
    class Broken final : public Storage {
      public:
        std::unique_ptr<StorageTransaction> Begin() override { throw StorageError("down"); }
        std::unique_ptr<StorageTransaction> Read() override { throw StorageError("down"); }
        bool Healthy() override { return false; }
    } broken;
    int failed = 0;
    {
        GroupRead reads(broken);
        for (int i = 0; i < 3; ++i) {
            reads.Find("anna", [&failed](std::optional<Account> row, std::exception_ptr failure) {
                // Adds 1 only when the caller got an exception and no row, so three callers must
                // give exactly 3.
                failed += !row && failure != nullptr;
            });
        }
        reads.Settle();
    }
    EXPECT_EQ(failed, 3);
}

} // namespace

ZARVO_ON_EVERY_BACKEND(GroupReadTest);
