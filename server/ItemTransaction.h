// What one piece of work in a group commit sees of the batch's transaction: every call goes
// to the batch's transaction, and Commit() only marks the work's changes as kept. It also
// notes whether the work changed anything, which tells the batch whether a piece of work
// that kept nothing left something behind to undo. The work cannot set savepoints itself.
#pragma once

#include "server/ForwardingTransaction.h"

namespace server {

class ItemTransaction final : public ForwardingTransaction {
  public:
    explicit ItemTransaction(StorageTransaction& batch) : ForwardingTransaction(batch) {}

    bool Committed() const { return m_Committed; }
    // True once the work called anything that writes.
    bool Wrote() const { return m_Wrote; }

    std::int64_t InsertAccount(const Account& account) override;
    void UpdateAccount(const Account& account) override;
    void SetReferrer(std::int64_t accountId, std::int64_t referrerId) override;
    void UpdatePasswordHash(std::int64_t accountId, const std::string& hash) override;
    void StartGame(const Account& account, std::int64_t startedMs) override;
    std::optional<ResultScores> FinishGame(const Account& account, std::int64_t gameId,
                                           std::string_view platform, std::int32_t points,
                                           std::int64_t endedMs) override;

    // Throw std::logic_error: the batch owns the savepoint.
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    void Commit() override { m_Committed = true; }

  private:
    bool m_Committed = false;
    bool m_Wrote = false;
};

} // namespace server
