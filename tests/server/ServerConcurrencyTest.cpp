// Many game starts at once on one account never spend more lives than it has, also when
// they are split across several servers on one database; calls waiting for their commit
// hold no thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include <sodium.h>

#include "server/ApiRouter.h"
#include "server/GameService.h"
#include "tests/server/GatedStorage.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

struct Outcome {
    int granted = 0;
    int noLives = 0;
};

// Sends `starts` startGame calls for one account at once, each on a connection of its own,
// taking turns between the servers.
Outcome StartAtOnce(const std::vector<std::string>& origins, int starts, const std::string& login,
                    const std::string& password) {
    const std::string body = R"({"login":")" + login + R"(","password":")" + password +
                             R"(","key":")" + std::string(TestClient::Key) +
                             R"(","referralCode":""})";
    std::vector<std::string> urls;
    for (const auto& origin : origins) {
        urls.push_back(origin + "/api/zarvocar/startGame");
    }
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(starts));
    std::vector<CURL*> handles;
    std::vector<std::string> answers(starts);
    for (int i = 0; i < starts; ++i) {
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, urls[i % urls.size()].c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answers[i]);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 120L);
        curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        curl_multi_add_handle(multi, handle);
        handles.push_back(handle);
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running > 0);

    Outcome outcome;
    for (int i = 0; i < starts; ++i) {
        long status = 0;
        curl_easy_getinfo(handles[i], CURLINFO_RESPONSE_CODE, &status);
        EXPECT_EQ(status, 200) << answers[i];
        const auto answer = nlohmann::json::parse(answers[i], nullptr, false);
        EXPECT_TRUE(answer.is_object()) << answers[i];
        if (answer.is_object() && answer["status"] == "ok") {
            ++outcome.granted;
        } else if (answer.is_object() && answer["message"] == server::GameService::NoLivesLeft) {
            ++outcome.noLives;
        }
        curl_multi_remove_handle(multi, handles[i]);
        curl_easy_cleanup(handles[i]);
    }
    curl_multi_cleanup(multi);
    return outcome;
}

class ServerConcurrency : public BackendTest {};
ZARVO_ON_EVERY_BACKEND(ServerConcurrency);

TEST_P(ServerConcurrency, TwoHundredParallelStartsSpendExactlyTheLivesThereAre) {
    constexpr int Starts = 200;
    ManualClock clock;
    for (const int instances : {1, 2}) {
        SCOPED_TRACE(std::to_string(instances) + " server(s)");
        std::vector<std::unique_ptr<TestServer>> servers;
        std::vector<std::string> origins;
        server::HttpSettings http;
        http.maxConnectionsPerAddress = 2 * Starts; // every connection comes from this machine
        for (int i = 0; i < instances; ++i) {
            servers.push_back(std::make_unique<TestServer>(database->Address(), clock,
                                                           server::GameRules{}, http));
            origins.push_back(servers.back()->Origin());
        }
        TestClient client(origins.front());
        const std::string login = "racer" + std::to_string(instances);
        ASSERT_EQ(client.Register(login, login + "@example.test", "secret1").Status(), "ok");

        const Outcome outcome = StartAtOnce(origins, Starts, login, "secret1");
        EXPECT_EQ(outcome.granted, 5);
        EXPECT_EQ(outcome.noLives, Starts - 5);
        EXPECT_EQ(TestClient(origins.back()).Authenticate(login, "secret1").User()["appLives"], 0);
    }
}

// A server with two workers on a database whose commits the test holds.
class HeldWriter : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto gated = std::make_unique<GatedStorage>(database->Address());
        storage = gated.get();
        server::GameRules rules;
        rules.registrationsPerMinute = 100; // every call comes from this machine
        server::HttpSettings http;
        http.workerThreads = 2;
        game.emplace(std::move(gated), clock, rules, http);
    }
    void TearDown() override {
        if (storage) {
            storage->Open(); // a failed test may have left it closed
        }
        game.reset();
    }

    // Sends the call on a connection of its own; the answer comes later.
    std::future<HttpResult> Later(std::function<HttpResult(TestClient&)> call) {
        return std::async(std::launch::async, [origin = game->Origin(), call] {
            TestClient client(origin);
            return call(client);
        });
    }
    bool QueuedWithin(std::size_t count, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (game->Service().Writes().Waiting() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string StoredHash(const std::string& login) {
        return storage->Read()->FindAccountByLoginKey(login)->passwordHash;
    }

    ManualClock clock;
    GatedStorage* storage = nullptr;
    std::optional<TestServer> game;
};
ZARVO_ON_EVERY_BACKEND(HeldWriter);

// Registrations, a referral code and a sign-in that replaces an older hash all queue for the
// held writer at once, though only two workers serve them; the workers still answer reads
// meanwhile, and no call is answered before its commit.
TEST_P(HeldWriter, CallsWaitingForTheirCommitHoldNoWorker) {
    TestClient client(game->Origin());
    ASSERT_EQ(client.Register("anna", "anna@example.test", "secret1").Status(), "ok");
    ASSERT_EQ(client.Register("bert", "bert@example.test", "secret1").Status(), "ok");
    const std::string annasCode = client.Authenticate("anna", "secret1").User()["referralCode"];
    auto settings = TestServer::Settings({});
    settings.passwordHash.opsLimit = crypto_pwhash_OPSLIMIT_MIN + 1; // another cost
    const std::vector<std::string> olderHashes = {"kim", "lou"};     // as many as there are workers
    server::GameService older(game->Storage(), settings, clock);
    for (const auto& login : olderHashes) {
        ASSERT_EQ(older.Register({login + "@example.test", login, "secret1"}, "a").status, "ok");
    }
    const std::string oldHash = StoredHash("kim");

    storage->Close();
    std::vector<std::future<HttpResult>> registrations;
    constexpr int Registrations = 6;
    for (int i = 0; i < Registrations; ++i) {
        if (i == 1) {
            storage->WaitForACommitAtTheGate(); // the first holds the writer, the others queue
        }
        const std::string login = "player" + std::to_string(i);
        registrations.push_back(Later([login](TestClient& c) {
            return c.Register(login, login + "@example.test", "secret1");
        }));
    }
    auto referral = Later([annasCode](TestClient& c) {
        return c.ActivateReferralCode("bert", "secret1", annasCode);
    });
    std::vector<std::future<HttpResult>> upgrades;
    for (const auto& login : olderHashes) {
        upgrades.push_back(
            Later([login](TestClient& c) { return c.Authenticate(login, "secret1"); }));
    }
    const bool queued = QueuedWithin(Registrations + olderHashes.size(), std::chrono::seconds(20));
    EXPECT_TRUE(queued) << "calls waiting for their commit hold the workers";
    // Both reads need a worker.
    auto board = Later([](TestClient& c) { return c.Leaderboard("web"); });
    auto free = Later([](TestClient& c) { return c.CheckLogin("player0"); });
    for (auto* read : {&board, &free}) {
        EXPECT_EQ(read->wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "no worker is free for a read";
    }
    for (auto* call : {&registrations.front(), &registrations.back(), &referral, &upgrades[0]}) {
        EXPECT_EQ(call->wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
            << "answered before its commit";
    }
    storage->Open();
    EXPECT_EQ(board.get().Status(), "ok");
    EXPECT_EQ(free.get().Message(), "This login is free") << "seen before its commit";

    for (auto& registration : registrations) {
        EXPECT_EQ(registration.get().Message(), "Account created");
    }
    EXPECT_EQ(referral.get().Message(), "Referral code activated");
    for (auto& upgrade : upgrades) {
        EXPECT_EQ(upgrade.get().Status(), "ok");
    }
    EXPECT_NE(StoredHash("kim"), oldHash);
    EXPECT_EQ(client.Authenticate("kim", "secret1").Status(), "ok");
}

// A registration whose commit is in doubt is told so, though the account may be there.
TEST_P(HeldWriter, ARegistrationInDoubtIsAnsweredAsAFailedWrite) {
    TestClient client(game->Origin());
    const HttpResult uncertain = client.Register("uncertain", "u@example.test", "secret1");
    EXPECT_EQ(uncertain.status, 503);
    EXPECT_EQ(uncertain.Message(), server::ApiRouter::BusyMessage);
    EXPECT_EQ(client.Register("uncertain", "u@example.test", "secret1").Message(),
              server::GameService::LoginTaken)
        << "the commit went through";
}

} // namespace
