// Faults under load: a server killed outright loses no answered result and spends no life
// without a recorded start; a database restart is answered with 503 and then served again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "server/SqliteConnection.h"
#include "tests/server/ChildServer.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

namespace {

using namespace std::chrono_literals;

// What the database holds of one account's games, read directly.
struct StoredGames {
    std::int64_t livesSpent = 0; // app lives granted minus app lives left
    std::int64_t starts = 0;     // games of any state
    // A set loses nothing as long as each game of a player reports a points value of its own; two
    // games with equal points would collapse into one entry.
    std::set<std::int64_t> finishedPoints;
};

// The queries stop right after the equals sign so that both backends can share them: ReadSqlite
// appends its placeholder "?1", ReadPostgres appends "$1". The login is always bound as a
// parameter.
constexpr const char* AccountQuery =
    "SELECT sum_app_lives - app_lives FROM accounts WHERE login_key = ";
// There is no filter on the state, so a game that was started but never reported still counts as
// the record of its spent life.
constexpr const char* StartsQuery =
    "SELECT COUNT(*) FROM games g JOIN accounts a ON a.id = g.account_id WHERE a.login_key = ";
constexpr const char* PointsQuery =
    "SELECT g.points FROM games g JOIN accounts a ON a.id = g.account_id "
    "WHERE g.state = 'finished' AND a.login_key = ";

// Reads through a connection of its own rather than through the server, so the figures do not
// depend on what the server says about itself.
StoredGames ReadSqlite(const std::string& path, const std::string& login) {
    server::SqliteConnection connection(path);
    StoredGames stored;
    auto account = connection.Prepare(std::string(AccountQuery) + "?1");
    account.Bind(1, login);
    // A missing account yields no row here and becomes -1, while the COUNT below still yields a
    // row with 0. The two then differ, so a lost account fails the comparison in ExpectNothingLost
    // instead of passing as 0 == 0.
    stored.livesSpent = account.Step() ? account.Int(0) : -1;
    auto starts = connection.Prepare(std::string(StartsQuery) + "?1");
    starts.Bind(1, login);
    stored.starts = starts.Step() ? starts.Int(0) : -1;
    auto points = connection.Prepare(std::string(PointsQuery) + "?1");
    points.Bind(1, login);
    while (points.Step()) {
        stored.finishedPoints.insert(points.Int(0));
    }
    return stored;
}

// Here a missing account throws, because exec_params1 insists on exactly one row. The three
// queries run outside a common transaction, so they agree with each other only when nobody is
// writing any more.
StoredGames ReadPostgres(const std::string& address, const std::string& login) {
    pqxx::connection connection(address);
    pqxx::nontransaction tx(connection);
    StoredGames stored;
    stored.livesSpent =
        tx.exec_params1(std::string(AccountQuery) + "$1", login)[0].as<std::int64_t>();
    stored.starts = tx.exec_params1(std::string(StartsQuery) + "$1", login)[0].as<std::int64_t>();
    const pqxx::result rows = tx.exec_params(std::string(PointsQuery) + "$1", login);
    for (pqxx::result::size_type i = 0; i < rows.size(); ++i) {
        stored.finishedPoints.insert(rows[i][0].as<std::int64_t>());
    }
    return stored;
}

StoredGames ReadStored(const TestDatabase& database, const std::string& login) {
    const std::string& address = database.Address();
    // A SQLite address is "sqlite:" followed by the path, and substr(7) cuts those seven
    // characters: "sqlite:/tmp/a.db" becomes "/tmp/a.db".
    return database.Kind() == Backend::Sqlite ? ReadSqlite(address.substr(7), login)
                                              : ReadPostgres(address, login);
}

// One player starting and reporting games in a loop, the points of game i being i, and
// remembering what the server said "ok" to.
struct Player {
    std::string login;
    // A lower bound for the stored starts: a start can be committed and its answer still be lost
    // on the way.
    std::int64_t okStarts = 0;
    std::vector<std::int64_t> okPoints;
    std::vector<HttpResult> failures;    // answers other than a plain "ok"
    std::atomic<int>* reports = nullptr; // counts the reports answered "ok", if set

    // Runs on a thread of its own and writes this player's fields without a lock, so others may
    // read them only after the join. With untilUnreachable the loop also ends at the first call
    // that got no HTTP answer at all (status 0); without it, failures are recorded and play goes
    // on until stop is set.
    void Play(const std::string& origin, const std::atomic<bool>& stop, bool untilUnreachable) {
        TestClient client(origin);
        const std::string password = "secret-" + login;
        // The counter also advances after a failed start, so no points value is used twice: if
        // start 3 fails, the next game reports 4. It begins at 1, which leaves 0 free for a game
        // after the load.
        for (int i = 1; !stop; ++i) {
            const HttpResult start = client.StartGame(login, password);
            if (start.Status() != "ok") {
                failures.push_back(start);
                if (untilUnreachable && start.status == 0) {
                    return;
                }
                // Keeps a player from flooding the server, and its own failures list, while every
                // start is being refused.
                std::this_thread::sleep_for(10ms);
                continue;
            }
            ++okStarts;
            const HttpResult end = client.EndGame(login, password, "web", i);
            if (end.Status() == "ok") {
                okPoints.push_back(i);
                if (reports) {
                    ++*reports;
                }
            } else {
                // A failed report is not sent again. Its game may be stored as finished or not, so
                // its points stay out of okPoints and nothing is expected of them.
                failures.push_back(end);
                if (untilUnreachable && end.status == 0) {
                    return;
                }
            }
        }
    }
};

// Every "ok" the players were given is in the database, and every spent life has its start.
void ExpectNothingLost(const TestDatabase& database, const std::vector<Player>& players) {
    // Call this only once the load threads have been joined: it reads the players' lists and
    // expects a database that no longer changes.
    for (const Player& player : players) {
        SCOPED_TRACE(player.login);
        const StoredGames stored = ReadStored(database, player.login);
        // Exact equality holds even for unanswered starts, since the life and the game must be
        // stored together or not at all: 10 lives granted and 7 left require 3 games.
        EXPECT_EQ(stored.livesSpent, stored.starts) << "a life spent without a recorded start";
        EXPECT_GE(stored.starts, player.okStarts);
        for (const std::int64_t points : player.okPoints) {
            EXPECT_TRUE(stored.finishedPoints.contains(points))
                << "the answered report of game " << points << " is missing";
        }
    }
}

// The vector gets its full size at once. The load threads later keep references to its elements,
// so it must not grow or shrink while they run.
std::vector<Player> NewPlayers(TestClient& client, int count) {
    std::vector<Player> players(count);
    for (int i = 0; i < count; ++i) {
        players[i].login = "player" + std::to_string(i);
        EXPECT_EQ(client
                      .Register(players[i].login, players[i].login + "@example.test",
                                "secret-" + players[i].login)
                      .Status(),
                  "ok");
    }
    return players;
}

class ServerFaults : public BackendTest {};
ZARVO_ON_EVERY_BACKEND(ServerFaults);

TEST_P(ServerFaults, AServerKilledUnderLoadLosesNoAnsweredResult) {
    const std::string config = database->Folder() + "/server.json";
    // The large stock of lives keeps the load from running dry, the low hash cost keeps each
    // sign-in cheap, and the raised registration limit lets all the players register from one
    // machine.
    std::ofstream(config) << R"({"clientKey":")" << TestClient::Key
                          << R"(","passwordHash":{"opsLimit":1,"memLimitBytes":8192},)"
                          << R"("rules":{"startAppLives":1000000,"registrationsPerMinute":1000}})";
    std::optional<ChildServer> server(std::in_place, database->Folder(), config,
                                      database->Address());
    ASSERT_TRUE(server->Running()) << server->Log();
    TestClient admin(server->Origin());
    std::vector<Player> players = NewPlayers(admin, 8);

    std::atomic<bool> stop = false;
    std::atomic<int> reports = 0;
    std::vector<std::thread> load;
    for (Player& player : players) {
        player.reports = &reports;
        // The origin is copied into the thread, so the players never touch the server object while
        // this thread signals it.
        load.emplace_back([&, origin = server->Origin()] { player.Play(origin, stop, true); });
    }
    // Killed in the middle of the load, once it has got going (however slow the machine).
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::this_thread::sleep_for(500ms);
    // Waits for 200 answered reports in total over all players, or until the deadline.
    while (reports < 200 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    // SIGKILL cannot be caught, so the server gets no chance to finish or flush anything. Its
    // number is 9, so the expected result is 137.
    EXPECT_EQ(server->Signal(SIGKILL), 128 + SIGKILL);
    stop = true;
    for (auto& thread : load) {
        thread.join();
    }
    std::int64_t answered = 0;
    for (const Player& player : players) {
        answered += static_cast<std::int64_t>(player.okPoints.size());
    }
    EXPECT_GT(answered, 0) << "the load ran";
    std::printf("%lld reports answered \"ok\" before the kill\n", static_cast<long long>(answered));

    // Replaces the killed process with a new one on the same database and settings. The origin is
    // asked for again below, as the new process need not have the old one.
    server.emplace(database->Folder(), config, database->Address());
    ASSERT_TRUE(server->Running()) << server->Log();
    TestClient after(server->Origin());
    for (Player& player : players) {
        ASSERT_EQ(after.StartGame(player.login, "secret-" + player.login).Status(), "ok");
        ++player.okStarts;
        ASSERT_EQ(after.EndGame(player.login, "secret-" + player.login, "web", 0).Status(), "ok");
        // Adding these games to the player's record makes the final check cover results from both
        // before and after the kill.
        player.okPoints.push_back(0);
    }
    // The second server is stopped in the regular way, with exit code 0, before the database is
    // read directly.
    EXPECT_EQ(server->Signal(SIGTERM), 0);
    ExpectNothingLost(*database, players);
}

// Needs a PostgreSQL cluster of its own, which it stops and starts again: ctest runs it
// through tools/with-postgres.sh with ZARVO_TEST_POSTGRES_PRIVATE=1.
TEST(ServerFaultsPrivateCluster, ADatabaseRestartIsAnsweredWith503AndThenServed) {
    const char* cluster = std::getenv("ZARVO_TEST_POSTGRES_CLUSTER");
    if (!std::getenv("ZARVO_TEST_POSTGRES_PRIVATE") || !cluster) {
        GTEST_SKIP() << "needs a PostgreSQL cluster of its own (ctest runs it as "
                        "ServerFaults.PostgresRestart)";
    }
    const std::string control = cluster;
    TestDatabase database(Backend::Postgres);
    ManualClock clock;
    server::GameRules rules;
    rules.startAppLives = 1000000;
    TestServer server(database.Address(), clock, rules);
    TestClient client(server.Origin());
    std::vector<Player> players = NewPlayers(client, 4);

    std::atomic<bool> stop = false;
    std::vector<std::thread> load;
    for (Player& player : players) {
        // The server process stays up in this test, so the players pass false and keep calling
        // through the outage.
        load.emplace_back([&] { player.Play(server.Origin(), stop, false); });
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(std::system((control + "/stop >/dev/null 2>&1").c_str()), 0);
    std::this_thread::sleep_for(1500ms);
    // Only fetched here, while the database is down, and checked after the threads have been
    // joined.
    const HttpResult healthWhileAway = client.Get("/healthz");
    ASSERT_EQ(std::system((control + "/start >/dev/null 2>&1").c_str()), 0);

    // Served again without a restart of the server, within a few seconds.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (client.Get("/healthz").status != 200 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    // Gives the players some time against the returned database before they are stopped.
    std::this_thread::sleep_for(500ms);
    stop = true;
    for (auto& thread : load) {
        thread.join();
    }
    EXPECT_EQ(healthWhileAway.status, 503);
    int unavailable = 0;
    for (const Player& player : players) {
        for (const HttpResult& failure : player.failures) {
            // Any other status fails the test: 0 would mean the server itself had gone, and a
            // refusal by the game rules, such as having no lives left, comes with status 200.
            ASSERT_EQ(failure.status, 503) << failure.body;
            EXPECT_EQ(failure.Status(), "error") << failure.body;
            EXPECT_FALSE(failure.Message().empty()) << failure.body;
            ++unavailable;
        }
    }
    EXPECT_GT(unavailable, 0) << "calls reached the server while the database was away";
    std::printf("%d calls answered 503 while the database was away\n", unavailable);
    for (Player& player : players) {
        SCOPED_TRACE(player.login);
        // Five full games for each account show that players caught in the outage can go on as
        // before, and their results join the final check.
        for (int i = 0; i < 5; ++i) {
            const HttpResult start = client.StartGame(player.login, "secret-" + player.login);
            ASSERT_EQ(start.Status(), "ok") << start.body;
            ++player.okStarts;
            ASSERT_EQ(
                client.EndGame(player.login, "secret-" + player.login, "web", 1000 + i).Status(),
                "ok");
            player.okPoints.push_back(1000 + i);
        }
    }
    ExpectNothingLost(database, players);
}

} // namespace
