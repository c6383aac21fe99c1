// The server's parts where a fault would hide behind the HTTP scenarios: the e-mail rule,
// the credential cache, query decoding, settings, and the answer to a failing database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/AccountRules.h"
#include "server/ApiRouter.h"
#include "server/CredentialCache.h"
#include "server/QueryString.h"
#include "server/ServerConfig.h"
#include "tests/server/ManualClock.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

TEST(AccountRules, EmailFollowsTheGamesRule) {
    // A blank is accepted inside the name but not at either end, and the bytes C2 A0, a no-break
    // space in UTF-8, are refused at the end like a plain blank. There must be exactly one @ with
    // something on both sides.
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"a@b", true},   {"a b@c", true},         {"a@b@", false},       {"", false},
        {"@b", false},   {"a@", false},           {"a@@b", false},       {" a@b", false},
        {"a@b ", false}, {"a@b\xC2\xA0", false},  {"a<b@c", false},      {"\"a\"@b", false},
        {"ü@ß", true},   {"\tme@example", false}, {"no-at-sign", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccountRules::IsValidEmail(c.email), c.valid) << c.email;
    }
    // An empty optional means accepted. The limit lies between the two lines: 2 + 252 = 254 bytes
    // pass, 255 do not.
    EXPECT_EQ(AccountRules::CheckEmail("a@" + std::string(252, 'b')), std::nullopt);
    EXPECT_NE(AccountRules::CheckEmail("a@" + std::string(253, 'b')), std::nullopt);
}

TEST(AccountRules, LoginsCountCharactersAndFoldCase) {
    EXPECT_EQ(AccountRules::CheckLogin("ÄÖÜ"), std::nullopt) << "three characters, six bytes";
    // A complete "ä" followed by the first byte of another two-byte character whose second byte
    // never comes.
    EXPECT_NE(AccountRules::CheckLogin("\xC3\xA4\xC3"), std::nullopt) << "broken UTF-8";
    EXPECT_NE(AccountRules::CheckLogin("ab\x7F"), std::nullopt) << "DEL is a control";
    EXPECT_NE(AccountRules::CheckLogin("abc\xE2\x80\x83"), std::nullopt) << "trailing em space";
    // The key folds case beyond ASCII too, so two spellings of one name meet in the same key. The
    // next line makes sure that different names stay apart.
    EXPECT_EQ(AccountRules::LoginKey("ÄrgerLICH"), AccountRules::LoginKey("ärgerlich"));
    EXPECT_NE(AccountRules::LoginKey("Anna"), AccountRules::LoginKey("Anne"));
}

TEST(CredentialCache, RemembersOnlyTheVerifiedPasswordForItsHashAndLifetime) {
    // A lifetime of 1000 and room for 100 entries. The time is passed in with each call, so the
    // test needs no clock and no waiting.
    CredentialCache cache(1000, 100);
    cache.Remember("alice", "secret1", "hash-1", 0);
    // Remembered at 0, the entry still counts at 999 and no longer at 1000, as the last check
    // shows.
    EXPECT_TRUE(cache.Contains("alice", "secret1", "hash-1", 999));
    EXPECT_FALSE(cache.Contains("alice", "secret2", "hash-1", 10)) << "wrong password";
    // The stored hash is part of the match, so a changed password makes the old entry useless
    // without anyone having to remove it.
    EXPECT_FALSE(cache.Contains("alice", "secret1", "hash-2", 10)) << "password changed";
    // "alice" + "secret1" and "alicesecret" + "1" join to the same bytes, so the boundary between
    // login and password has to count as well.
    EXPECT_FALSE(cache.Contains("alicesecret", "1", "hash-1", 10)) << "same bytes, other split";
    EXPECT_FALSE(cache.Contains("bob", "secret1", "hash-1", 10));
    EXPECT_FALSE(cache.Contains("alice", "secret1", "hash-1", 1000)) << "expired";
}

TEST(CredentialCache, StaysWithinItsCapacity) {
    CredentialCache cache(1000, 2);
    cache.Remember("a", "p", "h", 0);
    cache.Remember("b", "p", "h", 0);
    cache.Remember("c", "p", "h", 0); // full: the cache starts over rather than grow
    EXPECT_TRUE(cache.Contains("c", "p", "h", 1));
    // Only requires that the two older entries are not both left beside the new one, since that
    // would make three in a cache of two. Which of them goes is left open.
    EXPECT_FALSE(cache.Contains("a", "p", "h", 1) && cache.Contains("b", "p", "h", 1));
}

TEST(QueryString, DecodesTheValueAsTyped) {
    // A name without a value gives an empty string, while a missing name gives no value at all;
    // both queries are valid. A broken escape makes the whole query invalid even in another
    // parameter, as in "login=ok&x=%". When a name is repeated, the first one counts.
    const struct {
        const char* query;
        const char* name;
        bool valid;
        std::optional<std::string> value;
    } cases[] = {
        {"login=Tom%20%26%20Jerry", "login", true, "Tom & Jerry"},
        {"login=a+b", "login", true, "a b"},
        {"login=%2B%25", "login", true, "+%"},
        {"x=1&login=first&login=second", "login", true, "first"},
        {"login=", "login", true, ""},
        {"login", "login", true, ""},
        {"other=1", "login", true, std::nullopt},
        {"login=%zz", "login", false, std::nullopt},
        {"login=%4", "login", false, std::nullopt},
        {"login=ok&x=%", "login", false, std::nullopt},
        {"login=%C3%A4", "login", true, "\xC3\xA4"},
    };
    for (const auto& c : cases) {
        const auto got = QueryString::Get(c.query, c.name);
        EXPECT_EQ(got.valid, c.valid) << c.query;
        EXPECT_EQ(got.value, c.value) << c.query;
    }
}

class ServerConfigFile : public ::testing::Test {
  protected:
    // Each call replaces the same file. The temporary stream is closed at the end of its
    // statement, so the text is complete on disk before the path is returned.
    std::string Write(const std::string& text) {
        const std::string path = folder.File("server.json");
        std::ofstream(path) << text;
        return path;
    }
    TempFolder folder;
};

TEST_F(ServerConfigFile, FileThenEnvironmentThenFlags) {
    // The settings are applied in layers, each over the one before: the file here, then the
    // environment, then the listen address as a flag would give it.
    const auto config = ServerConfig::Load(
        Write(R"({"listen":"0.0.0.0:9000","database":"sqlite:db/zarvo.sqlite",)"
              R"("databasePoolSize":3,"clientKeyFile":"key.txt","logRequests":false,)"
              R"("rules":{"startAppLives":7}})"));
    EXPECT_EQ(config.http.port, 9000);
    EXPECT_FALSE(config.http.logRequests);
    EXPECT_EQ(config.rules.startAppLives, 7);
    EXPECT_EQ(config.databasePoolSize, 3);
    EXPECT_EQ(config.rules.referralBonusLives, 3) << "unset rules keep their defaults";
    EXPECT_EQ(config.DatabaseAddress(), "sqlite:" + folder.File("db/zarvo.sqlite"))
        << "relative to the file's folder";
    // Written only after Load, so the key file is read when the key is asked for. Its name is
    // relative to the folder of the settings file, and the line break at its end is not part of
    // the key.
    std::ofstream(folder.File("key.txt")) << "key-from-file\n";
    EXPECT_EQ(config.ResolveClientKey(), "key-from-file");

    // Works on a copy, so the values loaded from the file stay as they were.
    auto overridden = config;
    // The lookup is passed in as a function, so the test leaves the real environment of the
    // process alone. A null pointer stands for a variable that is not set.
    overridden.ApplyEnvironment([](const char* name) -> const char* {
        const std::string n = name;
        return n == "ZARVO_SERVER_LISTEN"         ? "[::1]:7000"
               : n == "ZARVO_SERVER_CLIENT_KEY"   ? "key-from-env"
               : n == "ZARVO_SERVER_DB"           ? "postgresql://zarvo@db/zarvo"
               : n == "ZARVO_SERVER_DB_POOL_SIZE" ? "16"
                                                  : nullptr;
    });
    // A server address is taken as it is; only the SQLite path above was joined to the folder of
    // the file.
    EXPECT_EQ(overridden.DatabaseAddress(), "postgresql://zarvo@db/zarvo");
    EXPECT_EQ(overridden.databasePoolSize, 16);
    // The brackets only keep the colons of an IPv6 address apart from the port, so they are not
    // part of the host.
    EXPECT_EQ(overridden.http.host, "::1");
    EXPECT_EQ(overridden.http.port, 7000);
    // The key from the environment goes before the key file, which is still named in the copied
    // settings.
    EXPECT_EQ(overridden.ResolveClientKey(), "key-from-env");
    overridden.ApplyListen("unix:/run/zarvo-server/8081.sock");
    EXPECT_EQ(overridden.http.localSocket, "/run/zarvo-server/8081.sock");
    overridden.ApplyListen("127.0.0.1:0");
    EXPECT_EQ(overridden.http.port, 0);
    // The socket path must be cleared when a host and port are set after it, or both kinds of
    // address would be in force at once.
    EXPECT_EQ(overridden.http.localSocket, "") << "the last listen setting wins";
}

TEST_F(ServerConfigFile, MistakesInTheFileAreNamed) {
    // The second text only has to occur somewhere in the error, so the wording around it may
    // change. It names the setting at fault, and a misspelt rule such as "startAppLifes" is an
    // error instead of being ignored.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"listen":8443})", "listen must be a string"},
        {R"({"rules":{"startAppLifes":5}})", "startAppLifes"},
        {R"({"workerThreads":0})", "workerThreads is out of range"},
        {R"({"databasePoolSize":0})", "databasePoolSize is out of range"},
        {R"({"logRequests":"no"})", "logRequests must be true or false"},
        {R"({"passwordHash":{"parallel":0}})", "parallel is out of range"},
        {R"({"rules":{"leaderboardSize":99999999999}})", "leaderboardSize is out of range"},
        {R"({"listen":"host-without-port"})", "HOST:PORT"},
        {R"({"listen":"unix:"})", "unix:PATH"},
        {R"([1])", "must be a JSON object"},
        {R"({"clientKey": )", "not valid JSON"},
        {R"({"trustedProxies":"127.0.0.1"})", "trustedProxies must be a list of strings"},
        {R"({"trustedProxies":["127.0.0.1","nginx"]})", "\"nginx\""},
    };
    for (const auto& c : cases) {
        try {
            // Load has to throw; if it returns, the next line records a failure and the loop goes
            // on with the next case. An exception of another type is not caught here and fails the
            // test.
            ServerConfig::Load(Write(c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    ServerConfig config;
    // Set directly on the object, without a file: the tab in the key is found when the key is
    // resolved.
    config.clientKey = "tab\tkey";
    EXPECT_THROW(config.ResolveClientKey(), ConfigError);
}

class GameServiceOnStorage : public BackendTest {};
ZARVO_ON_EVERY_BACKEND(GameServiceOnStorage);

TEST_P(GameServiceOnStorage, HashesOfAnOlderCostAreReplacedAtTheNextSignIn) {
    auto storage = Storage::Open(database->Address());
    ManualClock clock;
    // Opens a new transaction on each call, so it sees what the services have committed. It
    // expects the account to exist, so it may be called only after the registration.
    const auto storedHash = [&] {
        return storage->Begin()->FindAccountByLoginKey("kim")->passwordHash;
    };
    // Two services share one storage and differ only in the cost of their hashes, like a server
    // before and after a change of its settings.
    GameService before(*storage, TestServer::Settings({}), clock);
    beans::RegistrationBean registration{"kim@b", "kim", "secret1"};
    ASSERT_EQ(before.Register(registration, "a").status, "ok");
    const std::string oldHash = storedHash();
    // The stored hash carries its own cost in its text: t=1 here, and t=2 once the service with
    // the higher cost has replaced it.
    EXPECT_NE(oldHash.find(",t=1,"), std::string::npos) << oldHash;

    auto settings = TestServer::Settings({});
    settings.passwordHash.opsLimit = 2;
    GameService after(*storage, settings, clock);
    // The wrong password goes first, while the old hash is still stored. A new hash can be made
    // only from a password that has just been verified.
    beans::AuthorizationBean wrong{"kim", "secret2", "", ""};
    EXPECT_EQ(after.Authenticate(wrong, "a").status, "error");
    EXPECT_EQ(storedHash(), oldHash) << "a wrong password changes nothing";
    beans::AuthorizationBean right{"kim", "secret1", "", ""};
    EXPECT_EQ(after.Authenticate(right, "a").status, "ok");
    EXPECT_NE(storedHash().find(",t=2,"), std::string::npos) << storedHash();
    EXPECT_EQ(after.Authenticate(right, "a").status, "ok");
    // The service with the lower cost must still accept the replaced hash, as happens when two
    // servers run with different settings on one database.
    EXPECT_EQ(before.Authenticate(right, "b").status, "ok");
}

class GamesOnStorage : public BackendTest {
  protected:
    // One text serves as login, key and referral code, so each account in a test needs its own. It
    // is stored as the key without folding, so it should be lower case. The account returned
    // carries the id given by the database.
    static Account NewAccount(StorageTransaction& tx, const std::string& login) {
        Account account;
        account.login = account.loginKey = account.referralCode = login;
        account.email = account.emailKey = login + "@b";
        account.appLives = 3;
        account.id = tx.InsertAccount(account);
        return account;
    }
};
ZARVO_ON_EVERY_BACKEND(GamesOnStorage);

// A report closes only the account's open game, once, and writes nothing otherwise.
TEST_P(GamesOnStorage, AGameIsReportedOnceAndOnlyWhileItIsOpen) {
    auto storage = Storage::Open(database->Address());
    auto tx = storage->Begin();
    const auto newAccount = [&](const std::string& login) { return NewAccount(*tx, login); };
    // Starts a game and reads it back in the same transaction to learn its id.
    const auto start = [&](const Account& account, std::int64_t startedMs) {
        tx->StartGame(account, startedMs);
        return tx->FindAccountInPlay(account.loginKey)->game->id;
    };
    Account kim = newAccount("kim");
    Account lou = newAccount("lou");
    const std::int64_t lousGame = start(lou, 10);
    // The start stores the account as it is passed in, so the test lowers the lives itself: 3,
    // then 2, then 1, which is the number read back below.
    kim.appLives = 2;
    const std::int64_t abandoned = start(kim, 20);
    kim.appLives = 1;
    const std::int64_t open = start(kim, 30);
    auto inPlay = tx->FindAccountInPlay("kim");
    ASSERT_TRUE(inPlay && inPlay->game);
    EXPECT_EQ(inPlay->account.appLives, 1);
    EXPECT_EQ(inPlay->game->id, open) << "a start abandons the game before it";
    EXPECT_EQ(inPlay->game->startedMs, 30);

    // A report writes the account along with the game, so the new total is set here before the
    // call.
    Account reported = inPlay->account;
    reported.totalPoints = 500;
    // Neither game may be closed by kim: one was abandoned by his own later start, the other
    // belongs to lou. The total still being 0 afterwards shows that a refused report does not
    // write the account either.
    for (const std::int64_t notOpen : {abandoned, lousGame}) {
        EXPECT_FALSE(tx->FinishGame(reported, notOpen, "web", 500, 40)) << notOpen;
    }
    EXPECT_EQ(tx->FindAccountInPlay("kim")->account.totalPoints, 0) << "nothing written";
    // best is the account's own highest score on the platform, top the highest of all players
    // there.
    const auto scores = tx->FinishGame(reported, open, "web", 500, 40);
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->best, 500);
    EXPECT_EQ(scores->top, 500);
    // A total that differs from the stored one, so a second write would show: after the commit the
    // total must still be 500.
    reported.totalPoints = 1000;
    EXPECT_FALSE(tx->FinishGame(reported, open, "web", 500, 50)) << "reported already";
    tx->Commit();

    // Read through new transactions, so these checks see what was committed and not the state
    // inside the old one.
    const auto after = storage->Read()->FindAccountInPlay("kim");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->game);
    EXPECT_EQ(after->account.totalPoints, 500);
    EXPECT_TRUE(storage->Read()->FindAccountInPlay("lou")->game) << "lou's game is still open";
    EXPECT_FALSE(storage->Read()->FindAccountInPlay("nobody"));
}

// One transaction holding many calls, as a group commit runs them: each start and report is
// answered and stored as if it ran alone, whatever the backend sends together.
TEST_P(GamesOnStorage, StartsAndReportsInOneTransactionSeeEachOther) {
    auto storage = Storage::Open(database->Address());
    {
        // Commits a first round, so the second transaction finds three open games and a best score
        // of 300 for bo, which is also the top on the web.
        auto tx = storage->Begin();
        for (const char* login : {"ada", "bo", "cy"}) {
            tx->StartGame(NewAccount(*tx, login), 10);
        }
        const auto bo = tx->FindAccountInPlay("bo");
        ASSERT_TRUE(tx->FinishGame(bo->account, bo->game->id, "web", 300, 20));
        // This copy of the account was read before the report and its total was never raised, so
        // the 300 points do not enter bo's total. It ends at 250 below, not 550.
        tx->StartGame(bo->account, 30);
        tx->Commit();
    }
    auto tx = storage->Begin();
    // The list includes a login that does not exist, which must not disturb the locking of the
    // others.
    tx->LockAccounts({"ada", "bo", "cy", "nobody"});
    // Reads the account afresh, adds the points to its total and reports its open game. Without an
    // open game the check fails and the result is empty.
    const auto report = [&](const std::string& login, std::int32_t points) {
        auto inPlay = tx->FindAccountInPlay(login);
        EXPECT_TRUE(inPlay && inPlay->game) << login;
        inPlay->account.totalPoints += points;
        return inPlay->game ? tx->FinishGame(inPlay->account, inPlay->game->id, "web", points, 40)
                            : std::nullopt;
    };
    // Read before the reports on purpose: it keeps the id of the game that ada is about to close,
    // so the same game can be reported a second time below.
    const auto ada = tx->FindAccountInPlay("ada");
    // Rows run in order and build on each other. Ada's 200 is her own best, but the top stays at
    // bo's 300; bo's 250 leaves both at 300; cy's 500 raises the top to 500.
    const struct {
        const char* login;
        std::int32_t points, best, top;
    } reports[] = {
        {"ada", 200, 200, 300}, // below the platform's best so far
        {"bo", 250, 300, 300},  // below bo's own best
        {"cy", 500, 500, 500},  // a new top
    };
    for (const auto& r : reports) {
        const auto scores = report(r.login, r.points);
        ASSERT_TRUE(scores) << r.login;
        EXPECT_EQ(scores->best, r.best) << r.login;
        EXPECT_EQ(scores->top, r.top) << r.login;
    }
    EXPECT_FALSE(tx->FinishGame(ada->account, ada->game->id, "web", 900, 50)) << "reported already";
    EXPECT_FALSE(tx->FindAccountInPlay("ada")->game);
    // Starts from a fresh read, so the 200 points reported above stay in the total: 200 + 600
    // gives the 800 expected at the end.
    tx->StartGame(tx->FindAccountInPlay("ada")->account, 60);
    const auto restarted = report("ada", 600);
    ASSERT_TRUE(restarted) << "a game started in this transaction is open to its reads";
    EXPECT_EQ(restarted->best, 600);
    EXPECT_EQ(restarted->top, 600) << "takes the reports before it into account";
    tx->Commit();

    // One row for each player with the best score, highest first: ada shows 600 and not 200, and
    // bo keeps the 300 from the first transaction.
    const auto board = storage->Read()->Leaderboard("web", 10);
    ASSERT_EQ(board.size(), 3u);
    const std::pair<std::string, std::int32_t> expected[] = {
        {"ada", 600}, {"cy", 500}, {"bo", 300}};
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i].login, expected[i].first);
        EXPECT_EQ(board[i].points, expected[i].second);
    }
    const std::pair<const char*, std::int64_t> totals[] = {{"ada", 800}, {"bo", 250}, {"cy", 500}};
    for (const auto& [login, total] : totals) {
        const auto stored = storage->Read()->FindAccountInPlay(login);
        EXPECT_FALSE(stored->game) << login;
        EXPECT_EQ(stored->account.totalPoints, total) << login;
    }
}

// What a piece of work rolled back to its savepoint read or wrote is gone for the next one:
// the game it closed is open again (a start abandons it), the top it raised is not the top.
TEST_P(GamesOnStorage, AWorkRolledBackLeavesNothingForTheNext) {
    auto storage = Storage::Open(database->Address());
    std::int64_t first = 0;
    {
        // The account and its open game are committed first, so the rollback below can undo the
        // report but not the start.
        auto tx = storage->Begin();
        Account kim = NewAccount(*tx, "kim");
        tx->StartGame(kim, 10);
        first = tx->FindAccountInPlay("kim")->game->id;
        tx->Commit();
    }
    auto tx = storage->Begin();
    tx->Savepoint();
    auto inPlay = tx->FindAccountInPlay("kim");
    ASSERT_TRUE(tx->FinishGame(inPlay->account, first, "web", 900, 20));
    // Inside the piece of work the game counts as closed; the same read after the rollback has to
    // find it open again.
    EXPECT_FALSE(tx->FindAccountInPlay("kim")->game);
    tx->RollbackToSavepoint();

    // Read again, because the copy taken before the rollback belongs to work that no longer
    // counts.
    inPlay = tx->FindAccountInPlay("kim");
    ASSERT_TRUE(inPlay->game);
    EXPECT_EQ(inPlay->game->id, first);
    tx->StartGame(inPlay->account, 30);
    const auto restarted = tx->FindAccountInPlay("kim");
    ASSERT_TRUE(restarted->game);
    EXPECT_NE(restarted->game->id, first);
    // If the transaction still remembered the game as closed, the start would not have abandoned
    // it, and it would stay open in the database beside the new one.
    EXPECT_FALSE(tx->FinishGame(restarted->account, first, "web", 100, 40))
        << "the start abandoned the game the rollback opened again";
    const auto scores = tx->FinishGame(restarted->account, restarted->game->id, "web", 100, 40);
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->best, 100);
    EXPECT_EQ(scores->top, 100) << "the rolled-back 900 is no top";
    tx->Commit();
    // After the commit the board has to agree with the scores returned above: a single row with
    // 100 points.
    const auto board = storage->Read()->Leaderboard("web", 10);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].points, 100);
}

// A database that has gone away.
class BrokenStorage final : public Storage {
  public:
    // Fails as soon as a transaction is asked for, so no call gets as far as reading or writing.
    // Healthy reports the fault as a plain false and does not throw.
    std::unique_ptr<StorageTransaction> Begin() override { throw StorageError("disk I/O error"); }
    std::unique_ptr<StorageTransaction> Read() override { throw StorageError("disk I/O error"); }
    bool Healthy() override { return false; }
};

TEST(ApiRouter, ADatabaseFailureIsAServerErrorAndCounted) {
    BrokenStorage storage;
    ManualClock clock;
    GameService service(storage, TestServer::Settings({}), clock);
    Metrics metrics;
    ApiRouter router(service, storage, metrics);
    // The fields are the method, the path with its query, the body and the client's address.
    const auto answer =
        router.Handle({"GET", "/api/zarvocar/getLeaderboard?platform=web", "", "127.0.0.1"});
    EXPECT_EQ(answer.httpStatus, 503);
    // The player gets a general message; the text of the storage error, "disk I/O error", does not
    // appear in the answer.
    EXPECT_EQ(answer.body, R"({"status":"error","message":"The server is busy, try again later"})");
    EXPECT_EQ(answer.call, "getLeaderboard");
    // The health check gives 503 as well, but the counter below still stands at 1, so only the
    // failed call to the board was counted.
    EXPECT_EQ(router.Handle({"GET", "/healthz", "", "127.0.0.1"}).httpStatus, 503);
    EXPECT_NE(metrics.Render().find("zarvo_database_errors_total 1\n"), std::string::npos);
}

} // namespace
