// A transaction on one SQLite connection, which it has to itself for its whole life: a
// writing one (BEGIN IMMEDIATE) or a reading one (BEGIN, on a read-only connection). Rolled
// back unless committed; then the connection is handed back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/SqliteConnection.h"
#include "server/StorageTransaction.h"

namespace server {

class SqliteTransaction final : public StorageTransaction {
  public:
    // `begin` is the statement that starts it; `release` hands the connection back; `flush`,
    // when set, puts a commit on disk (the connection commits without syncing).
    SqliteTransaction(SqliteConnection& connection, const char* begin,
                      std::function<void()> release, std::function<void()> flush = {});
    ~SqliteTransaction() override;

    std::optional<Account> FindAccountByLoginKey(std::string_view loginKey) override;
    std::optional<Account> FindAccountByReferralCode(std::string_view code) override;
    bool EmailKeyTaken(std::string_view emailKey) override;
    bool LoginSkeletonTaken(std::string_view skeleton) override;
    bool ReferralCodeTaken(std::string_view code) override;
    std::int64_t InsertAccount(const Account& account) override;
    void UpdateAccount(const Account& account) override;
    void SetReferrer(std::int64_t accountId, std::int64_t referrerId) override;
    void UpdatePasswordHash(std::int64_t accountId, const std::string& hash) override;

    void StartGame(const Account& account, std::int64_t startedMs) override;
    std::optional<AccountInPlay> FindAccountInPlay(std::string_view loginKey) override;
    std::optional<ResultScores> FinishGame(const Account& account, std::int64_t gameId,
                                           std::string_view platform, std::int32_t points,
                                           std::int64_t endedMs) override;

    std::vector<LeaderboardEntry> Leaderboard(std::string_view platform, int limit) override;

    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    void Commit() override;
    // Commits without flushing: SqliteStorage::Flush() does that.
    void CommitUnflushed() override;

  private:
    // What FindAccountInPlay() read of an account's games and bests, while this transaction
    // has not written them since.
    struct HeldGame {
        std::optional<std::int64_t> gameId;                      // the open game
        std::vector<std::pair<std::string, std::int32_t>> bests; // by platform
    };

    std::optional<Account> FindAccountWhere(const std::string& sql, std::string_view value);
    std::optional<std::int32_t> BestOf(std::int64_t accountId, std::string_view platform);
    // The platform's best of all accounts, `points` counted in.
    std::int32_t RaiseTop(std::string_view platform, std::int32_t points);
    // Drops what was read: a savepoint's rollback may undo what it rests on.
    void Forget();
    std::int64_t LastInsertId();

    SqliteConnection& m_Connection;
    std::function<void()> m_Release;
    std::function<void()> m_Flush;
    bool m_Done = false;
    std::map<std::int64_t, HeldGame> m_Held;                                // by account id
    std::map<std::string, std::optional<std::int64_t>, std::less<>> m_Tops; // by platform
};

} // namespace server
