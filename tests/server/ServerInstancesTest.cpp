// Two servers on one database act as one: lives, registrations and remembered sign-ins
// agree whichever instance a call reaches.
#include <gtest/gtest.h>

#include <thread>

#include "server/GameService.h"
#include "server/PasswordHasher.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using server::GameService;

namespace {

class ServerInstances : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Every test client comes from one address; the races here need more accounts.
        server::GameRules rules;
        rules.registrationsPerMinute = rules.registrationsPerDay = 1000;
        first.emplace(database->Address(), clock, rules);
        second.emplace(database->Address(), clock, rules);
        a.emplace(first->Origin());
        b.emplace(second->Origin());
    }

    ManualClock clock;
    std::optional<TestServer> first;
    std::optional<TestServer> second;
    std::optional<TestClient> a;
    std::optional<TestClient> b;
};

ZARVO_ON_EVERY_BACKEND(ServerInstances);

TEST_P(ServerInstances, LivesAreSpentAndRegainedOnceWhicheverServerIsAsked) {
    ASSERT_EQ(a->Register("lena", "lena@example.test", "secret1").Status(), "ok");
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ((i % 2 ? a : b)->StartGame("lena", "secret1").Status(), "ok");
    }
    EXPECT_EQ(a->Authenticate("lena", "secret1").User()["appLives"], 1);
    clock.AdvanceMinutes(41); // two lives regained, whoever looks first
    EXPECT_EQ(b->Authenticate("lena", "secret1").User()["appLives"], 3);
    EXPECT_EQ(a->Authenticate("lena", "secret1").User()["appLives"], 3);
    EXPECT_EQ(a->Authenticate("lena", "secret1").User()["sumAppLives"], 7);
    // A game started on one server is reported on the other.
    ASSERT_EQ(a->StartGame("lena", "secret1").Status(), "ok");
    EXPECT_EQ(b->EndGame("lena", "secret1", "web", 70).Status(), "ok");
    EXPECT_EQ(a->EndGame("lena", "secret1", "web", 70).Message(), GameService::NoOpenGame);
}

TEST_P(ServerInstances, OneLoginRegisteredOnBothAtOnceIsTakenOnce) {
    constexpr int Attempts = 12;
    std::vector<std::string> answers(Attempts);
    std::vector<std::thread> players;
    for (int i = 0; i < Attempts; ++i) {
        players.emplace_back([&, i] {
            TestClient client(i % 2 ? first->Origin() : second->Origin());
            // The same login in two spellings, each with its own e-mail.
            const std::string login = i % 3 ? "Twin" : "twin";
            answers[i] =
                client.Register(login, "twin" + std::to_string(i) + "@example.test", "secret1")
                    .body;
        });
    }
    for (auto& player : players) {
        player.join();
    }
    int created = 0;
    for (const std::string& body : answers) {
        const auto answer = nlohmann::json::parse(body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << body;
        if (answer["status"] == "ok") {
            ++created;
        } else {
            EXPECT_EQ(answer["message"], GameService::LoginTaken) << body;
        }
    }
    EXPECT_EQ(created, 1);
}

TEST_P(ServerInstances, TwoPlayersActivatingEachOthersCodesAtOnceBothGetTheirLives) {
    // Each activation changes both accounts, in opposite orders: on a database server the
    // two may deadlock, and the one picked to give way must be run again, not refused.
    ASSERT_EQ(a->Register("nina", "nina@example.test", "secret1").Status(), "ok");
    ASSERT_EQ(a->Register("omar", "omar@example.test", "secret1").Status(), "ok");
    const std::string ninaCode = a->Authenticate("nina", "secret1").User()["referralCode"];
    const std::string omarCode = a->Authenticate("omar", "secret1").User()["referralCode"];
    HttpResult nina;
    HttpResult omar;
    std::thread ninas([&] { nina = a->ActivateReferralCode("nina", "secret1", omarCode); });
    std::thread omars([&] { omar = b->ActivateReferralCode("omar", "secret1", ninaCode); });
    ninas.join();
    omars.join();
    EXPECT_EQ(nina.Status(), "ok") << nina.body;
    EXPECT_EQ(omar.Status(), "ok") << omar.body;
    EXPECT_EQ(a->Authenticate("nina", "secret1").User()["appLives"], 11);
    EXPECT_EQ(b->Authenticate("omar", "secret1").User()["appLives"], 11);
}

// Another instance's result shows up within the age limit of a kept board; a board in
// demand is read again on the side before it runs out.
TEST_P(ServerInstances, AKeptBoardIsReadAgainBeforeItRunsOut) {
    ASSERT_EQ(a->Register("ria", "ria@example.test", "secret1").Status(), "ok");
    ASSERT_EQ(b->StartGame("ria", "secret1").Status(), "ok");
    clock.Advance(10'000);
    ASSERT_EQ(a->Leaderboard("web").json["data"]["leaderboard"].size(), 0u); // first keeps it
    ASSERT_EQ(b->EndGame("ria", "secret1", "web", 250).Status(), "ok");
    // Before half the age limit the kept board is answered as it is...
    ASSERT_EQ(a->Leaderboard("web").json["data"]["leaderboard"].size(), 0u);
    clock.Advance(server::GameRules{}.leaderboardCacheMs / 2);
    // ...then the kept one still, while a worker reads it again; the new one follows.
    nlohmann::json rows;
    for (int i = 0; i < 500 && rows.empty(); ++i) {
        rows = a->Leaderboard("web").json["data"]["leaderboard"];
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(rows.size(), 1u) << "the board was never read again";
    EXPECT_EQ(rows[0]["iPoints"], 250);
}

TEST_P(ServerInstances, ARememberedPasswordIsNoLongerAcceptedOnceTheStoredOneChanged) {
    ASSERT_EQ(a->Register("mara", "mara@example.test", "secret1").Status(), "ok");
    ASSERT_EQ(b->Authenticate("mara", "secret1").Status(), "ok"); // b remembers it
    // The password is changed in the database (another instance, or the operator).
    const server::PasswordHasher hasher(TestServer::Settings({}).passwordHash);
    {
        auto tx = first->Storage().Begin();
        const auto account = tx->FindAccountByLoginKey("mara");
        ASSERT_TRUE(account);
        tx->UpdatePasswordHash(account->id, hasher.Hash("secret2", server::HashPriority::SignIn));
        tx->Commit();
    }
    EXPECT_EQ(b->StartGame("mara", "secret1").Message(), GameService::WrongCredentials);
    EXPECT_EQ(b->StartGame("mara", "secret2").Status(), "ok");
    EXPECT_EQ(b->EndGame("mara", "secret1", "web", 10).Message(), GameService::WrongCredentials);
    EXPECT_EQ(b->EndGame("mara", "secret2", "web", 10).Status(), "ok");
}

} // namespace
