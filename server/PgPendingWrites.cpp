/*
 * Collects game starts and finishes and writes each kind with one prepared statement that takes an
 * array per column. AddStart() and AddFinish() store the call's values and record the account
 * through Note(); Send() then writes the starts, next the finishes, and empties the lists.
 * Prepare() must have run on the connection before Send() uses it. Starts go before finishes
 * whatever order they were added in, and one statement cannot apply two changes to one row, so an
 * account may wait only once.
 */
#include "server/PgPendingWrites.h"

#include <array>
#include <stdexcept>

#include <pqxx/result>

#include "server/PgArray.h"
#include "server/Storage.h"

namespace server {

namespace {

// The batch's rows, one array parameter per column: $1 to $7 are the account's id and what
// UpdateAccount writes, the rest each statement's own.
#define ZARVO_ACCOUNT_INPUT                                                                        \
    "$1::bigint[], $2::text[], $3::integer[], $4::integer[], $5::bigint[], $6::integer[], "        \
    "$7::bigint[]"
// The names take the arrays by position: the third array, $3, becomes lives. A column added to
// ZARVO_ACCOUNT_INPUT needs the same place here and in AddAccount(), and shifts the parameters
// that follow $7.
#define ZARVO_ACCOUNT_INPUT_COLUMNS                                                                \
    "id, wallet, lives, app_lives, app_lives_since_ms, sum_app_lives, total_points"
#define ZARVO_ACCOUNT_CHANGES                                                                      \
    "wallet = i.wallet, lives = i.lives, app_lives = i.app_lives, "                                \
    "app_lives_since_ms = i.app_lives_since_ms, sum_app_lives = i.sum_app_lives, "                 \
    "total_points = i.total_points"

// unnest() over several arrays builds row n from element n of each. The parts of one statement
// share a snapshot, and a part that changes data runs even when nothing reads it; so start_games
// abandons the games that were open before it and leaves the one it inserts alone.
const std::pair<const char*, const char*> Statements[] = {
    // Writes each account, abandons its open games and opens a new one.
    {"start_games", "WITH input AS (SELECT * FROM unnest(" ZARVO_ACCOUNT_INPUT ", $8::bigint[]) "
                    "AS i(" ZARVO_ACCOUNT_INPUT_COLUMNS ", started_ms)), "
                    "account AS (UPDATE accounts SET " ZARVO_ACCOUNT_CHANGES " FROM input i "
                    "WHERE accounts.id = i.id), "
                    "abandoned AS (UPDATE games SET state = 'abandoned' FROM input i "
                    "WHERE games.account_id = i.id AND games.state = 'open') "
                    "INSERT INTO games (account_id, started_ms) SELECT id, started_ms FROM input"},
    // Closes each game still open, keeps the best and writes the account; answers how many
    // games it closed.
    {"finish_games",
     "WITH input AS (SELECT * FROM unnest(" ZARVO_ACCOUNT_INPUT
     ", $8::text[], $9::integer[], $10::bigint[], $11::bigint[]) "
     "AS i(" ZARVO_ACCOUNT_INPUT_COLUMNS ", platform, points, ended_ms, game_id)), "
     "closed AS (UPDATE games SET state = 'finished', ended_ms = i.ended_ms, "
     "platform = i.platform, points = i.points FROM input i WHERE games.id = i.game_id AND "
     "games.account_id = i.id AND games.state = 'open' RETURNING games.id), "
     "best AS (INSERT INTO best_results (account_id, platform, points, game_id, reached_ms) "
     "SELECT id, platform, points, game_id, ended_ms FROM input "
     "WHERE game_id IN (SELECT id FROM closed) ON CONFLICT (account_id, platform) DO UPDATE "
     "SET points = excluded.points, game_id = excluded.game_id, "
     "reached_ms = excluded.reached_ms WHERE excluded.points > best_results.points), "
     "account AS (UPDATE accounts SET " ZARVO_ACCOUNT_CHANGES " FROM input i "
     "WHERE accounts.id = i.id AND i.game_id IN (SELECT id FROM closed)) "
     "SELECT COUNT(*) FROM closed"},
};
#undef ZARVO_ACCOUNT_INPUT
#undef ZARVO_ACCOUNT_INPUT_COLUMNS
#undef ZARVO_ACCOUNT_CHANGES

// The account's id and what UpdateAccount writes, appended to one array per column.
void AddAccount(std::array<PgArray, 7>& columns, const Account& account) {
    columns[0].Add(account.id);
    columns[1].Add(account.wallet);
    columns[2].Add(std::int64_t{account.lives});
    columns[3].Add(std::int64_t{account.appLives});
    columns[4].Add(account.appLivesSinceMs);
    columns[5].Add(std::int64_t{account.sumAppLives});
    columns[6].Add(account.totalPoints);
}

} // namespace

void PgPendingWrites::Prepare(pqxx::connection& connection) {
    for (const auto& [name, sql] : Statements) {
        connection.prepare(name, sql);
    }
}

void PgPendingWrites::Note(std::int64_t accountId) {
    // insert() reports false for a duplicate. With two rows of one account, UPDATE ... FROM would
    // apply just one of them, and the upsert into best_results would fail if both named the same
    // platform.
    if (!m_Accounts.insert(accountId).second) {
        throw std::logic_error("a second write of one account waits to be sent");
    }
}

void PgPendingWrites::AddStart(const Account& account, std::int64_t startedMs) {
    // Note() comes first so that its throw leaves the list unchanged.
    Note(account.id);
    m_Starts.push_back({account, startedMs});
}

void PgPendingWrites::AddFinish(const Account& account, std::int64_t gameId,
                                std::string_view platform, std::int32_t points,
                                std::int64_t endedMs) {
    Note(account.id);
    m_Finishes.push_back({account, gameId, std::string(platform), points, endedMs});
}

void PgPendingWrites::Send(pqxx::transaction_base& tx) {
    if (!m_Starts.empty()) {
        SendStarts(tx);
    }
    if (!m_Finishes.empty()) {
        SendFinishes(tx);
    }
    // Reached only when nothing threw: after a failure the writes still wait, and the caller has
    // to call Clear() or they are sent again.
    Clear();
}

void PgPendingWrites::Clear() {
    m_Starts.clear();
    m_Finishes.clear();
    m_Accounts.clear();
}

void PgPendingWrites::SendStarts(pqxx::transaction_base& tx) {
    std::array<PgArray, 7> columns;
    PgArray started;
    for (const Start& start : m_Starts) {
        // Every array gets one element per start, which keeps the rows aligned.
        AddAccount(columns, start.account);
        started.Add(start.startedMs);
    }
    tx.exec_prepared0("start_games", columns[0].Literal(), columns[1].Literal(),
                      columns[2].Literal(), columns[3].Literal(), columns[4].Literal(),
                      columns[5].Literal(), columns[6].Literal(), started.Literal());
}

void PgPendingWrites::SendFinishes(pqxx::transaction_base& tx) {
    std::array<PgArray, 7> columns;
    PgArray platforms, points, ended, games;
    for (const Finish& finish : m_Finishes) {
        AddAccount(columns, finish.account);
        platforms.Add(finish.platform);
        points.Add(std::int64_t{finish.points});
        ended.Add(finish.endedMs);
        games.Add(finish.gameId);
    }
    const pqxx::row closed = tx.exec_prepared1(
        "finish_games", columns[0].Literal(), columns[1].Literal(), columns[2].Literal(),
        columns[3].Literal(), columns[4].Literal(), columns[5].Literal(), columns[6].Literal(),
        platforms.Literal(), points.Literal(), ended.Literal(), games.Literal());
    // A game that was not open is missing from the count: three reports with one game already
    // closed give 2, and 2 != 3 throws. The other two are written by then, so the caller has to
    // roll the transaction back.
    if (closed[0].as<std::size_t>() != m_Finishes.size()) {
        throw StorageError("a reported game was no longer open");
    }
}

} // namespace server
