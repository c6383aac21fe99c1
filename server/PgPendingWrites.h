// The game starts and reports of a PostgreSQL transaction that wait to be sent: Send() writes
// all the starts with one statement and all the reports with another, so a batch of calls
// costs the same few round trips however many calls it holds. Holds at most one write per
// account (the caller sends before a second one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction_base>

#include "server/Account.h"

namespace server {

class PgPendingWrites {
  public:
    // Declares the statements on a new connection.
    static void Prepare(pqxx::connection& connection);

    bool Empty() const { return m_Accounts.empty(); }
    bool Holds(std::int64_t accountId) const { return m_Accounts.count(accountId) != 0; }

    // As StorageTransaction::StartGame().
    void AddStart(const Account& account, std::int64_t startedMs);
    // As StorageTransaction::FinishGame() of a game the transaction holds open: the account
    // row is locked and its game was read open.
    void AddFinish(const Account& account, std::int64_t gameId, std::string_view platform,
                   std::int32_t points, std::int64_t endedMs);

    // Sends what waits and forgets it. Throws pqxx errors, and StorageError when a report
    // found its game no longer open (its answer was already given).
    void Send(pqxx::transaction_base& tx);
    void Clear();

  private:
    struct Start {
        Account account;
        std::int64_t startedMs = 0;
    };
    struct Finish {
        Account account;
        std::int64_t gameId = 0;
        std::string platform;
        std::int32_t points = 0;
        std::int64_t endedMs = 0;
    };
    void Note(std::int64_t accountId);
    void SendStarts(pqxx::transaction_base& tx);
    void SendFinishes(pqxx::transaction_base& tx);

    std::vector<Start> m_Starts;
    std::vector<Finish> m_Finishes;
    std::unordered_set<std::int64_t> m_Accounts;
};

} // namespace server
