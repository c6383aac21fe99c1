// Whole-game scenarios against a running server, through HTTP, with the game's own records.
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "server/AdminCommands.h"
#include "server/GameService.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using server::GameService;

namespace {

class ServerScenario : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (!IsSkipped()) {
            Start();
        }
    }

    void Start(const server::GameRules& rules = {}) {
        client.reset();
        server.reset();
        server.emplace(database->Address(), clock, rules);
        client.emplace(server->Origin());
    }

    // Registers a player and returns the account record the server then holds.
    nlohmann::json NewPlayer(const std::string& login) {
        EXPECT_EQ(client->Register(login, login + "@example.test", "secret-" + login).Status(),
                  "ok");
        const HttpResult signIn = client->Authenticate(login, "secret-" + login);
        EXPECT_EQ(signIn.Status(), "ok") << signIn.body;
        return signIn.User();
    }
    HttpResult Start(const std::string& login) {
        return client->StartGame(login, "secret-" + login);
    }
    HttpResult End(const std::string& login, const std::string& platform, int points) {
        return client->EndGame(login, "secret-" + login, platform, points);
    }
    // One started and reported game.
    HttpResult Play(const std::string& login, const std::string& platform, int points) {
        EXPECT_EQ(Start(login).Status(), "ok");
        return End(login, platform, points);
    }
    std::vector<std::pair<std::string, int>> Board(const std::string& platform) {
        const HttpResult answer = client->Leaderboard(platform);
        EXPECT_EQ(answer.Status(), "ok") << answer.body;
        std::vector<std::pair<std::string, int>> rows;
        for (const auto& entry : answer.json["data"]["leaderboard"]) {
            rows.emplace_back(entry["sLogin"].get<std::string>(), entry["iPoints"].get<int>());
        }
        return rows;
    }

    ManualClock clock;
    std::optional<TestServer> server;
    std::optional<TestClient> client;
};

ZARVO_ON_EVERY_BACKEND(ServerScenario);

TEST_P(ServerScenario, RegisterCheckLoginAndSignIn) {
    EXPECT_EQ(client->CheckLogin("Alice Cooper").Status(), "ok");
    ASSERT_EQ(client->Register("Alice Cooper", "alice@example.test", "secret1").Status(), "ok");

    for (const std::string taken : {"Alice Cooper", "alice cooper", "ALICE COOPER"}) {
        const HttpResult check = client->CheckLogin(taken);
        EXPECT_EQ(check.status, 200);
        EXPECT_EQ(check.Status(), "error") << taken;
        EXPECT_EQ(check.Message(), GameService::LoginTaken);
    }
    EXPECT_EQ(client->Register("alice COOPER", "other@example.test", "secret1").Message(),
              GameService::LoginTaken);
    EXPECT_EQ(client->Register("bob", "ALICE@example.test", "secret1").Message(),
              GameService::EmailTaken);

    const HttpResult signIn = client->Authenticate("alice cooper", "secret1");
    ASSERT_EQ(signIn.Status(), "ok") << signIn.body;
    const auto& user = signIn.User();
    EXPECT_EQ(user["login"], "Alice Cooper");
    EXPECT_EQ(user["email"], "alice@example.test");
    EXPECT_EQ(user["wallet"], "");
    EXPECT_EQ(user["appLives"], 5);
    EXPECT_EQ(user["sumAppLives"], 5);
    EXPECT_EQ(user["lives"], 0);
    EXPECT_TRUE(std::regex_match(user["referralCode"].get<std::string>(),
                                 std::regex("[ABCDEFGHJKMNPQRSTUVWXYZ2-9]{8}")));

    for (const auto& [login, password] :
         {std::pair{"Alice Cooper", "secret2"}, std::pair{"Nobody", "secret1"}}) {
        const HttpResult refused = client->Authenticate(login, password);
        EXPECT_EQ(refused.status, 200);
        EXPECT_EQ(refused.Status(), "error");
        EXPECT_EQ(refused.Message(), GameService::WrongCredentials);
        EXPECT_TRUE(refused.json["data"].is_null());
    }
}

TEST_P(ServerScenario, RegistrationRules) {
    const std::string longEmail = std::string(243, 'e') + "@example.test"; // 256 characters
    struct Case {
        std::string login, email, password;
        bool accepted;
    } cases[] = {
        {"abc", "a@b", "123456", true},
        {std::string(32, 'x'), "x@b", "123456", true},
        {"Zoë Ünal", "zoe@b", "пароль", true},
        {"ab", "ab@b", "123456", false},
        {std::string(33, 'y'), "y@b", "123456", false},
        {" lead", "lead@b", "123456", false},
        {"trail ", "trail@b", "123456", false},
        {"tab\there", "tab@b", "123456", false},
        {"short", "short@b", "12345", false},
        {"noat", "noat.example", "123456", false},
        {"twoats", "a@@b", "123456", false},
        {"angle", "a<b@c", "123456", false},
        {"quote", "a\"b@c", "123456", false},
        {"longmail", longEmail, "123456", false},
    };
    for (const Case& c : cases) {
        const HttpResult answer = client->Register(c.login, c.email, c.password);
        EXPECT_EQ(answer.status, 200) << c.login;
        EXPECT_EQ(answer.Status(), c.accepted ? "ok" : "error") << c.login << ": " << answer.body;
        EXPECT_EQ(client->Authenticate(c.login, c.password).Status(), c.accepted ? "ok" : "error");
    }
}

TEST_P(ServerScenario, GamesSpendLivesUntilNoneAreLeft) {
    NewPlayer("carla");
    for (int left = 4; left >= 0; --left) {
        const HttpResult start = Start("carla");
        ASSERT_EQ(start.Status(), "ok") << start.body;
        EXPECT_EQ(start.User()["appLives"], left);
        clock.Advance(60'000);
        const HttpResult end = End("carla", "mobile", 100 * (5 - left));
        ASSERT_EQ(end.Status(), "ok") << end.body;
        EXPECT_EQ(end.json["data"]["points"]["currentResult"], 100 * (5 - left));
        EXPECT_EQ(end.User()["appLives"], left);
    }
    const HttpResult refused = Start("carla");
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.Status(), "error");
    EXPECT_EQ(refused.Message(), GameService::NoLivesLeft);
    EXPECT_EQ(refused.User()["appLives"], 0);
    EXPECT_EQ(refused.User()["lives"], 0);
    // The first life spent started the twenty minutes; five have passed.
    EXPECT_EQ(refused.json["data"]["nextLifeSeconds"], 15 * 60);

    // A report needs a start of its own, and one start takes one report.
    const HttpResult unstarted = End("carla", "mobile", 50);
    EXPECT_EQ(unstarted.Message(), GameService::NoOpenGame);
    EXPECT_TRUE(unstarted.json["data"].is_null());
    EXPECT_EQ(client->Authenticate("carla", "secret-carla").User()["totalPoints"], 1500);
}

TEST_P(ServerScenario, OtherRefusalsOfAStartCarryNoAccount) {
    NewPlayer("dave");
    for (const HttpResult& refused :
         {client->StartGame("dave", "wrong-password"),
          client->StartGame("dave", "secret-dave", "not-the-client-key-0123456789abc"),
          client->StartGame("dave", "secret-dave", "")}) {
        EXPECT_EQ(refused.Status(), "error");
        EXPECT_TRUE(refused.json["data"].is_null()) << refused.body;
    }
    EXPECT_EQ(client->Authenticate("dave", "secret-dave").User()["appLives"], 5);
}

TEST_P(ServerScenario, AppLivesComeBackOneEveryTwentyMinutesUpToFive) {
    NewPlayer("erin");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Start("erin").Status(), "ok");
    }
    const auto lives = [&] { return client->Authenticate("erin", "secret-erin").User(); };
    // Every account answer says when the next life comes, rounded up to a whole second.
    const auto next = [&] {
        return client->Authenticate("erin", "secret-erin").json["data"]["nextLifeSeconds"];
    };
    EXPECT_EQ(lives()["appLives"], 0);
    EXPECT_EQ(next(), 20 * 60);
    clock.AdvanceMinutes(19);
    clock.Advance(500);
    EXPECT_EQ(lives()["appLives"], 0);
    EXPECT_EQ(next(), 60);
    clock.Advance(59'500);
    EXPECT_EQ(lives()["appLives"], 1);
    EXPECT_EQ(next(), 20 * 60);
    clock.AdvanceMinutes(45);
    EXPECT_EQ(lives()["appLives"], 3);
    EXPECT_EQ(next(), 15 * 60);
    clock.AdvanceMinutes(600);
    EXPECT_EQ(lives()["appLives"], 5);
    EXPECT_EQ(lives()["sumAppLives"], 10);
    EXPECT_TRUE(next().is_null()) << "no life is coming at the cap";
}

TEST_P(ServerScenario, WalletAccountsSpendWalletLives) {
    NewPlayer("fay");
    EXPECT_EQ(server::AdminCommands::Run(server->Storage(), {"set-wallet", "FAY", "0xfa7", "2"}),
              "account fay: wallet \"0xfa7\", 2 lives");
    const HttpResult first = Start("fay");
    EXPECT_EQ(first.User()["wallet"], "0xfa7");
    EXPECT_EQ(first.User()["lives"], 1);
    EXPECT_EQ(first.User()["appLives"], 5);
    EXPECT_FALSE(first.json["data"].contains("nextLifeSeconds")) << "wallet lives never come back";
    EXPECT_EQ(Start("fay").Status(), "ok");
    const HttpResult refused = Start("fay");
    EXPECT_EQ(refused.Message(), GameService::NoLivesLeft);
    EXPECT_EQ(refused.User()["lives"], 0);
    EXPECT_THROW(server::AdminCommands::Run(server->Storage(), {"set-wallet", "nobody", "w", "1"}),
                 std::invalid_argument);
    EXPECT_THROW(server::AdminCommands::Run(server->Storage(), {"set-wallet", "fay", "w", "-1"}),
                 std::invalid_argument);
}

TEST_P(ServerScenario, ReferralCodes) {
    const std::string aliceCode = NewPlayer("alice")["referralCode"];
    const std::string bobCode = NewPlayer("bob")["referralCode"];
    NewPlayer("carol");
    const auto activate = [&](const std::string& login, const std::string& code) {
        return client->ActivateReferralCode(login, "secret-" + login, code).Message();
    };
    EXPECT_EQ(activate("alice", aliceCode), GameService::ReferralOwn);
    EXPECT_EQ(activate("alice", "ZZZZZZZZ"), GameService::ReferralUnknown);
    EXPECT_EQ(activate("alice", ""), GameService::ReferralEmpty);
    EXPECT_EQ(client->ActivateReferralCode("alice", "wrong-password", bobCode).Message(),
              GameService::WrongCredentials);

    // Typed codes are taken without regard to case or surrounding blanks.
    std::string typed = " " + bobCode + " ";
    std::transform(typed.begin(), typed.end(), typed.begin(), ::tolower);
    const HttpResult ok = client->ActivateReferralCode("alice", "secret-alice", typed);
    EXPECT_EQ(ok.Status(), "ok") << ok.body;
    EXPECT_EQ(activate("alice", aliceCode), GameService::ReferralUsed);
    EXPECT_EQ(activate("alice", bobCode), GameService::ReferralUsed);

    for (const std::string login : {"alice", "bob"}) {
        const auto user = client->Authenticate(login, "secret-" + login).User();
        EXPECT_EQ(user["appLives"], 8) << login;
        EXPECT_EQ(user["sumAppLives"], 8) << login;
    }
    // Bob may still use a code of his own choice, even the one of whom he referred.
    EXPECT_EQ(activate("bob", aliceCode), "Referral code activated");
    EXPECT_EQ(client->Authenticate("bob", "secret-bob").User()["appLives"], 11);
    EXPECT_EQ(client->Authenticate("carol", "secret-carol").User()["appLives"], 5);
}

TEST_P(ServerScenario, LeaderboardRanksBestResultsWithTiesByWhoWasFirst) {
    server::GameRules rules;
    rules.leaderboardSize = 4;
    Start(rules);
    for (const std::string login : {"ann", "ben", "cat", "dan", "eve"}) {
        NewPlayer(login);
    }
    clock.AdvanceMinutes(10);
    const struct {
        const char* login;
        const char* platform;
        int points, best, top;
    } plays[] = {
        {"ben", "mobile", 700, 700, 700}, // the first result on the platform
        {"ann", "mobile", 900, 900, 900},
        {"cat", "mobile", 700, 700, 900}, // ties with ben, but later
        {"ann", "mobile", 300, 900, 900}, // not her best
        {"dan", "mobile", 100, 100, 900},
        {"eve", "mobile", 50, 50, 900}, // beyond the first four
        {"dan", "web", 5000, 5000, 5000},
    };
    for (const auto& play : plays) {
        const HttpResult report = Play(play.login, play.platform, play.points);
        EXPECT_EQ(report.json["data"]["points"], (nlohmann::json{{"currentResult", play.points},
                                                                 {"bestResult", play.best},
                                                                 {"topResult", play.top}}))
            << play.login << " " << play.points;
    }
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Board("mobile"), (Rows{{"ann", 900}, {"ben", 700}, {"cat", 700}, {"dan", 100}}));
    EXPECT_EQ(Board("web"), (Rows{{"dan", 5000}}));

    const HttpResult report = Play("ben", "mobile", 800);
    EXPECT_EQ(report.json["data"]["points"]["currentResult"], 800);
    EXPECT_EQ(report.json["data"]["points"]["bestResult"], 800);
    EXPECT_EQ(report.json["data"]["points"]["topResult"], 900);
    EXPECT_EQ(Board("mobile")[1], (std::pair<std::string, int>{"ben", 800}));

    // A tie goes to whoever reported it first, even from a game started later.
    ASSERT_EQ(Start("eve").Status(), "ok");
    ASSERT_EQ(Start("dan").Status(), "ok");
    clock.Advance(1000);
    ASSERT_EQ(End("dan", "web", 6000).Status(), "ok");
    clock.Advance(1000);
    ASSERT_EQ(End("eve", "web", 6000).Status(), "ok");
    EXPECT_EQ(Board("web"), (Rows{{"dan", 6000}, {"eve", 6000}}));

    const HttpResult unknown = client->Leaderboard("desktop");
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.Message(), GameService::UnknownPlatform);
    EXPECT_TRUE(unknown.json["data"].is_null());
}

TEST_P(ServerScenario, ReportedPointsAreBoundedByTheTimePlayed) {
    NewPlayer("gus");
    ASSERT_EQ(Start("gus").Status(), "ok");
    // Defaults: 5000 points at once, 1000 more per second of play.
    clock.Advance(10'000);
    EXPECT_EQ(End("gus", "web", 15'001).Message(), GameService::PointsNotValid);
    EXPECT_EQ(End("gus", "web", -1).Message(), GameService::PointsNotValid);
    EXPECT_EQ(End("gus", "phone", 10).Message(), GameService::UnknownPlatform);
    EXPECT_EQ(End("gus", "web", 15'000).Status(), "ok");
    EXPECT_EQ(Play("gus", "web", 0).json["data"]["points"]["bestResult"], 15'000);
}

TEST_P(ServerScenario, FailedSignInsAreLimited) {
    server::GameRules rules;
    rules.signInAttempts = 3;
    Start(rules);
    NewPlayer("hal");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client->Authenticate("HAL", "guess" + std::to_string(i)).Message(),
                  GameService::WrongCredentials);
    }
    EXPECT_EQ(client->Authenticate("hal", "secret-hal").Message(), GameService::TooManyAttempts);
    EXPECT_EQ(Start("hal").Message(), GameService::TooManyAttempts);
    clock.AdvanceMinutes(16);
    EXPECT_EQ(client->Authenticate("hal", "secret-hal").Status(), "ok");

    // The client address has its own limit, across logins.
    for (int i = 0; i < 3; ++i) {
        client->Authenticate("nobody" + std::to_string(i), "guess");
    }
    EXPECT_EQ(client->Authenticate("hal", "secret-hal").Message(), GameService::TooManyAttempts);
}

TEST_P(ServerScenario, ResultsAndOpenGamesSurviveARestart) {
    NewPlayer("ivy");
    Play("ivy", "web", 1234);
    ASSERT_EQ(Start("ivy").Status(), "ok");
    Start(); // a new server process on the same database
    EXPECT_EQ(Board("web"), (std::vector<std::pair<std::string, int>>{{"ivy", 1234}}));
    const HttpResult end = End("ivy", "web", 99);
    EXPECT_EQ(end.Status(), "ok") << end.body;
    EXPECT_EQ(end.User()["appLives"], 3);
    EXPECT_EQ(end.User()["totalPoints"], 1333);
}

TEST_P(ServerScenario, ConnectionsAreKeptAliveAndCallsCounted) {
    NewPlayer("joy");
    const HttpResult first = Start("joy");
    const HttpResult second = End("joy", "web", 10);
    EXPECT_EQ(second.newConnections, 0) << "the second call reused the connection";
    EXPECT_EQ(first.contentType, "application/json");

    const HttpResult health = client->Get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.Status(), "ok");
    const HttpResult metrics = client->Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("zarvo_requests_total{call=\"startGame\",status=\"ok\"} 1\n"),
              std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("zarvo_request_duration_seconds_count "), std::string::npos);
    EXPECT_NE(metrics.body.find("zarvo_database_errors_total 0\n"), std::string::npos);
    // The registration, the start and the report, one after the other: one commit each.
    EXPECT_NE(metrics.body.find("zarvo_group_commits_total 3\n"), std::string::npos);
    EXPECT_NE(metrics.body.find("zarvo_group_commit_calls_total 3\n"), std::string::npos);
}

} // namespace
