// What one piece of work in a group commit sees of the batch's transaction: every call goes
// to the batch's transaction, and Commit() only marks the work's changes as kept (its
// savepoint is released rather than rolled back). The work cannot set savepoints itself.
#pragma once

#include "server/ForwardingTransaction.h"

namespace server {

class ItemTransaction final : public ForwardingTransaction {
  public:
    explicit ItemTransaction(StorageTransaction& batch) : ForwardingTransaction(batch) {}

    bool Committed() const { return m_Committed; }

    // Throw std::logic_error: the batch owns the savepoint.
    void Savepoint() override;
    void ReleaseSavepoint() override;
    void RollbackToSavepoint() override;

    void Commit() override { m_Committed = true; }

  private:
    bool m_Committed = false;
};

} // namespace server
