/*
 * Turns the batch's shared transaction into the view one piece of work gets. The writing calls go
 * through to the base class after raising the flag that Wrote() reports, while the savepoint calls
 * stop here with an exception. Both flags only go from false to true, so one object serves one
 * piece of work.
 */
#include "server/ItemTransaction.h"

#include <stdexcept>

namespace server {

std::int64_t ItemTransaction::InsertAccount(const Account& account) {
    // Raised before forwarding, so a write that throws halfway still counts as something the batch
    // may have to undo.
    m_Wrote = true;
    return ForwardingTransaction::InsertAccount(account);
}

void ItemTransaction::UpdateAccount(const Account& account) {
    m_Wrote = true;
    ForwardingTransaction::UpdateAccount(account);
}

void ItemTransaction::SetReferrer(std::int64_t accountId, std::int64_t referrerId) {
    m_Wrote = true;
    ForwardingTransaction::SetReferrer(accountId, referrerId);
}

void ItemTransaction::UpdatePasswordHash(std::int64_t accountId, const std::string& hash) {
    m_Wrote = true;
    ForwardingTransaction::UpdatePasswordHash(accountId, hash);
}

void ItemTransaction::StartGame(const Account& account, std::int64_t startedMs) {
    m_Wrote = true;
    ForwardingTransaction::StartGame(account, startedMs);
}

std::optional<ResultScores> ItemTransaction::FinishGame(const Account& account, std::int64_t gameId,
                                                        std::string_view platform,
                                                        std::int32_t points, std::int64_t endedMs) {
    // Counts as a write even when no scores come back.
    m_Wrote = true;
    return ForwardingTransaction::FinishGame(account, gameId, platform, points, endedMs);
}

void ItemTransaction::Savepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

void ItemTransaction::ReleaseSavepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

void ItemTransaction::RollbackToSavepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

} // namespace server
