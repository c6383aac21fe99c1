// One unit of work on the database. Everything read or written through it is isolated from
// other transactions, and nothing is kept unless Commit() returns; a transaction destroyed
// without Commit() is rolled back. Failures throw StorageError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Account.h"

namespace server {

struct OpenGame {
    std::int64_t id = 0;
    std::int64_t startedMs = 0;
};

// An account and the game it has open, if any.
struct AccountInPlay {
    Account account;
    std::optional<OpenGame> game;
};

// An account's best result on a platform and the best of all accounts there.
struct ResultScores {
    std::int32_t best = 0;
    std::int32_t top = 0;
};

struct LeaderboardEntry {
    std::string login;
    std::int32_t points = 0;
};

class StorageTransaction {
  public:
    virtual ~StorageTransaction() = default;

    virtual std::optional<Account> FindAccountByLoginKey(std::string_view loginKey) = 0;
    // The accounts of those login keys that exist, in no particular order. Reads them one by
    // one unless the backend can do it at once.
    virtual std::vector<Account> FindAccountsByLoginKeys(const std::vector<std::string>& loginKeys);
    virtual std::optional<Account> FindAccountByReferralCode(std::string_view code) = 0;
    virtual bool EmailKeyTaken(std::string_view emailKey) = 0;
    virtual bool LoginSkeletonTaken(std::string_view skeleton) = 0;
    virtual bool ReferralCodeTaken(std::string_view code) = 0;
    // Stores a new account and returns its id.
    virtual std::int64_t InsertAccount(const Account& account) = 0;
    // Writes the lives, totals and wallet of an existing account.
    virtual void UpdateAccount(const Account& account) = 0;
    // Records the account whose referral code this one activated.
    virtual void SetReferrer(std::int64_t accountId, std::int64_t referrerId) = 0;
    virtual void UpdatePasswordHash(std::int64_t accountId, const std::string& hash) = 0;

    // Writes the account (as UpdateAccount does) and opens a game for it; earlier games of
    // the account left open are abandoned. FindAccountInPlay() then answers the new game. A
    // backend may send the write together with the transaction's other writes.
    virtual void StartGame(const Account& account, std::int64_t startedMs) = 0;
    // The account and its open game, if it has one.
    virtual std::optional<AccountInPlay> FindAccountInPlay(std::string_view loginKey) = 0;
    // Closes the account's open game `gameId` with its result, keeps the account's best on
    // that platform and writes the account; answers the scores that follow. Changes nothing
    // and answers nothing when that game is no longer open.
    virtual std::optional<ResultScores> FinishGame(const Account& account, std::int64_t gameId,
                                                   std::string_view platform, std::int32_t points,
                                                   std::int64_t endedMs) = 0;

    // Locks the accounts of these login keys (those that exist) at once, for a batch of calls
    // that read them next; FindAccountByLoginKey() and FindAccountInPlay() then answer from
    // what it read. Does nothing where locking them one by one costs no more.
    virtual void LockAccounts(const std::vector<std::string>& loginKeys) { (void)loginKeys; }

    // Best result of each account, highest first, ties by who reached it first.
    virtual std::vector<LeaderboardEntry> Leaderboard(std::string_view platform, int limit) = 0;

    // One savepoint inside the transaction (never nested): RollbackToSavepoint() undoes
    // everything since Savepoint() and ends it, ReleaseSavepoint() keeps it and ends it.
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() = 0;

    virtual void Commit() = 0;
    // Commits, but may leave the change off the disk until Storage::Flush() returns, when
    // Storage::FlushesApart() says so (else it is Commit()). Other transactions may see the
    // change before then.
    virtual void CommitUnflushed() { Commit(); }
};

} // namespace server
