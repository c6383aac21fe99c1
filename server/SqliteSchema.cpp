#include "server/SqliteSchema.h"

#include <string>
#include <vector>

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
    };
    return steps;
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
}

} // namespace server
