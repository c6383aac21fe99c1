#include "server/SqliteSchema.h"

#include <string>
#include <vector>

#include "server/LoginText.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace server {

namespace {

// Append new steps at the end; never edit a step that has been released.
const std::vector<std::string>& Migrations() {
    static const std::vector<std::string> steps = {
        // 1: accounts, games and best results
        R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    login TEXT NOT NULL,
    login_key TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    wallet TEXT NOT NULL DEFAULT '',
    lives INTEGER NOT NULL DEFAULT 0,
    app_lives INTEGER NOT NULL,
    app_lives_since_ms INTEGER NOT NULL,
    sum_app_lives INTEGER NOT NULL,
    total_points INTEGER NOT NULL DEFAULT 0,
    referral_code TEXT NOT NULL UNIQUE,
    referred_by INTEGER REFERENCES accounts(id),
    created_ms INTEGER NOT NULL
);
CREATE TABLE games (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    started_ms INTEGER NOT NULL,
    state TEXT NOT NULL DEFAULT 'open' CHECK (state IN ('open', 'finished', 'abandoned')),
    ended_ms INTEGER,
    platform TEXT,
    points INTEGER
);
CREATE INDEX games_open ON games(account_id) WHERE state = 'open';
CREATE TABLE best_results (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    platform TEXT NOT NULL,
    points INTEGER NOT NULL,
    game_id INTEGER NOT NULL,
    PRIMARY KEY (account_id, platform)
);
CREATE INDEX best_results_rank ON best_results(platform, points DESC, game_id);
)sql",
        // 2: ties are ranked by when the result was reported, not when its game started
        R"sql(
ALTER TABLE best_results ADD COLUMN reached_ms INTEGER NOT NULL DEFAULT 0;
UPDATE best_results SET reached_ms = COALESCE(
    (SELECT ended_ms FROM games WHERE games.id = best_results.game_id), 0);
DROP INDEX best_results_rank;
CREATE INDEX best_results_rank ON best_results(platform, points DESC, reached_ms, game_id);
)sql",
        // 3: the look-alike skeleton of each login (filled for earlier accounts at start-up)
        R"sql(
ALTER TABLE accounts ADD COLUMN login_skeleton TEXT;
CREATE UNIQUE INDEX accounts_login_skeleton ON accounts(login_skeleton);
)sql",
    };
    return steps;
}

// Gives every account without a skeleton its own, unless an earlier account has it: such a
// pair of look-alikes from before skeletons were kept is reported (at every start) and left as
// it is; both keep signing in, and new look-alikes of either are refused.
void FillSkeletons(SqliteConnection& connection) {
    connection.Exec("BEGIN IMMEDIATE");
    try {
        auto missing = connection.Prepare(
            "SELECT id, login FROM accounts WHERE login_skeleton IS NULL ORDER BY id");
        std::vector<std::pair<std::int64_t, std::string>> accounts;
        while (missing.Step()) {
            accounts.emplace_back(missing.Int(0), missing.Text(1));
        }
        for (const auto& [id, login] : accounts) {
            const std::string skeleton = LoginText::Skeleton(login);
            auto holder = connection.Prepare("SELECT id FROM accounts WHERE login_skeleton = ?1");
            holder.Bind(1, skeleton);
            if (holder.Step()) {
                ServerLog::Info("accounts " + std::to_string(holder.Int(0)) + " and " +
                                std::to_string(id) +
                                " have logins that look alike; both are kept as they are");
                continue;
            }
            auto update =
                connection.Prepare("UPDATE accounts SET login_skeleton = ?2 WHERE id = ?1");
            update.Bind(1, id).Bind(2, skeleton);
            update.Run();
        }
        connection.Exec("COMMIT");
    } catch (const StorageError&) {
        connection.Exec("ROLLBACK");
        throw;
    }
}

int CurrentVersion(SqliteConnection& connection) {
    auto statement = connection.Prepare("PRAGMA user_version");
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

} // namespace

int SqliteSchema::LatestVersion() {
    return static_cast<int>(Migrations().size());
}

void SqliteSchema::Migrate(SqliteConnection& connection) {
    const int current = CurrentVersion(connection);
    if (current > LatestVersion()) {
        throw StorageError("database schema version " + std::to_string(current) +
                           " is newer than this server's " + std::to_string(LatestVersion()));
    }
    for (int version = current + 1; version <= LatestVersion(); ++version) {
        connection.Exec("BEGIN IMMEDIATE");
        try {
            connection.Exec(Migrations()[version - 1]);
            connection.Exec("PRAGMA user_version = " + std::to_string(version));
            connection.Exec("COMMIT");
        } catch (const StorageError&) {
            connection.Exec("ROLLBACK");
            throw;
        }
    }
    FillSkeletons(connection);
}

} // namespace server
