// A transaction on the PostgreSQL backend (READ COMMITTED) on one pooled connection. A
// writing transaction locks every account row it reads until it ends, so two instances
// working on one account take turns; a reading one takes no locks. Rolled back unless
// committed. Game starts, and reports of games it read open, wait to be sent together with
// the next statement or the commit (PgPendingWrites), so a batch's calls share round trips.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pqxx/transaction_base>

#include "server/PgConnectionPool.h"
#include "server/PgPendingWrites.h"
#include "server/StorageTransaction.h"

namespace server {

class PgTransaction final : public StorageTransaction {
  public:
    enum class Kind { Write, Read };

    // Sends BEGIN; throws pqxx::broken_connection untranslated, so the caller can retry on
    // a fresh connection, and StorageError for anything else.
    PgTransaction(PgConnectionPool::Lease lease, Kind kind);
    // Declares the statements on a new connection (each is prepared on first use).
    static void Prepare(pqxx::connection& connection);
    ~PgTransaction() override;

    std::optional<Account> FindAccountByLoginKey(std::string_view loginKey) override;
    std::vector<Account>
    FindAccountsByLoginKeys(const std::vector<std::string>& loginKeys) override;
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
    // One statement for the batch: the rows are kept for the reads of the calls that follow.
    void LockAccounts(const std::vector<std::string>& loginKeys) override;
    std::optional<ResultScores> FinishGame(const Account& account, std::int64_t gameId,
                                           std::string_view platform, std::int32_t points,
                                           std::int64_t endedMs) override;

    std::vector<LeaderboardEntry> Leaderboard(std::string_view platform, int limit) override;

    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    void Commit() override;

  private:
    // Runs a database step, turning pqxx failures into StorageConflict / StorageError.
    template <typename Step> auto Guarded(Step&& step) -> decltype(step());
    // Sends the writes that wait, then runs the step as Guarded() does.
    template <typename Step> auto Sent(Step&& step) -> decltype(step());
    void SendPending();
    // The open game a locking read found for the account, and the account's best results.
    struct HeldGame {
        std::int64_t gameId = 0;
        std::vector<std::pair<std::string, std::int32_t>> bests;
    };
    void Hold(const pqxx::row& row, const AccountInPlay& found);
    // What a report of `points` answers when it closes a held game.
    ResultScores HeldScores(const HeldGame& held, const std::string& platform, std::int32_t points);
    std::optional<Account> FindAccountWhere(const char* statement, std::string_view value);
    std::optional<AccountInPlay> TakeLocked(std::string_view loginKey);
    void Forget(std::int64_t accountId); // its account was written: its kept row is stale

    PgConnectionPool::Lease m_Lease;
    Kind m_Kind;
    std::unique_ptr<pqxx::transaction_base> m_Tx;
    // Rows locked by LockAccounts() that no read has taken and nothing has written since. A
    // write drops its account's row, so a rollback to a savepoint never leaves one stale.
    std::unordered_map<std::string, AccountInPlay> m_Locked;
    // Accounts whose open game a locking read found, with nothing written to them since: a
    // report of that game is sure to close it, so it waits with the other writes.
    std::unordered_map<std::int64_t, HeldGame> m_Held;
    // The best of all accounts on each platform, as this transaction wrote it, once read.
    std::unordered_map<std::string, std::optional<std::int32_t>> m_Tops;
    PgPendingWrites m_Pending;
    // Writes wait while set: in a writing transaction until it takes a savepoint.
    bool m_Deferring;
};

} // namespace server
