// A transaction that hands every call to another one: the base for views of a transaction
// that change what a few calls do.
#pragma once

#include "server/StorageTransaction.h"

namespace server {

// Holds a reference and no ownership: the inner transaction must outlive this object, and nothing
// here commits it or rolls it back when the view ends. A derived class that changes a call can
// still reach the inner transaction through the base version of that call, since m_Inner itself is
// private.
class ForwardingTransaction : public StorageTransaction {
  public:
    // Explicit, so that a transaction is not turned into a view of itself by an implicit
    // conversion.
    explicit ForwardingTransaction(StorageTransaction& inner) : m_Inner(inner) {}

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
    void LockAccounts(const std::vector<std::string>& loginKeys) override;
    std::optional<ResultScores> FinishGame(const Account& account, std::int64_t gameId,
                                           std::string_view platform, std::int32_t points,
                                           std::int64_t endedMs) override;

    std::vector<LeaderboardEntry> Leaderboard(std::string_view platform, int limit) override;

    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    // Unless a view overrides this, a commit through the view ends the inner transaction for its
    // other users as well.
    void Commit() override;

  private:
    StorageTransaction& m_Inner;
};

} // namespace server
