/*
 * Passes each transaction call on to the wrapped transaction unchanged, so a derived view needs to
 * override only the calls it alters. It keeps no state of its own: savepoints, locks and the
 * commit are those of m_Inner, and whatever m_Inner throws goes straight through to the caller.
 */
#include "server/ForwardingTransaction.h"

namespace server {

std::optional<Account> ForwardingTransaction::FindAccountByLoginKey(std::string_view loginKey) {
    return m_Inner.FindAccountByLoginKey(loginKey);
}

std::optional<Account> ForwardingTransaction::FindAccountByReferralCode(std::string_view code) {
    return m_Inner.FindAccountByReferralCode(code);
}

bool ForwardingTransaction::EmailKeyTaken(std::string_view emailKey) {
    return m_Inner.EmailKeyTaken(emailKey);
}

bool ForwardingTransaction::LoginSkeletonTaken(std::string_view skeleton) {
    return m_Inner.LoginSkeletonTaken(skeleton);
}

bool ForwardingTransaction::ReferralCodeTaken(std::string_view code) {
    return m_Inner.ReferralCodeTaken(code);
}

std::int64_t ForwardingTransaction::InsertAccount(const Account& account) {
    // The new id reaches the caller only as the return value, since the account is passed as
    // const.
    return m_Inner.InsertAccount(account);
}

void ForwardingTransaction::UpdateAccount(const Account& account) {
    m_Inner.UpdateAccount(account);
}

void ForwardingTransaction::SetReferrer(std::int64_t accountId, std::int64_t referrerId) {
    m_Inner.SetReferrer(accountId, referrerId);
}

void ForwardingTransaction::UpdatePasswordHash(std::int64_t accountId, const std::string& hash) {
    m_Inner.UpdatePasswordHash(accountId, hash);
}

void ForwardingTransaction::StartGame(const Account& account, std::int64_t startedMs) {
    m_Inner.StartGame(account, startedMs);
}

std::optional<AccountInPlay> ForwardingTransaction::FindAccountInPlay(std::string_view loginKey) {
    return m_Inner.FindAccountInPlay(loginKey);
}

void ForwardingTransaction::LockAccounts(const std::vector<std::string>& loginKeys) {
    m_Inner.LockAccounts(loginKeys);
}

std::optional<ResultScores> ForwardingTransaction::FinishGame(const Account& account,
                                                              std::int64_t gameId,
                                                              std::string_view platform,
                                                              std::int32_t points,
                                                              std::int64_t endedMs) {
    // An empty result passes through as well; the EndGame call takes it to mean that the game was
    // closed by another call first.
    return m_Inner.FinishGame(account, gameId, platform, points, endedMs);
}

std::vector<LeaderboardEntry> ForwardingTransaction::Leaderboard(std::string_view platform,
                                                                 int limit) {
    return m_Inner.Leaderboard(platform, limit);
}

void ForwardingTransaction::Savepoint() {
    m_Inner.Savepoint();
}

void ForwardingTransaction::ReleaseSavepoint() {
    m_Inner.ReleaseSavepoint();
}

void ForwardingTransaction::RollbackToSavepoint() {
    // Acts on the wrapped transaction itself, so work done directly on it since the savepoint is
    // undone too, not only what came through this view.
    m_Inner.RollbackToSavepoint();
}

void ForwardingTransaction::Commit() {
    // Commits the whole wrapped transaction, including work that reached it by another way than
    // this view.
    m_Inner.Commit();
}

} // namespace server
