// Many game starts at once on one account never spend more lives than it has, also when
// they are split across several servers on one database.
#include <gtest/gtest.h>

#include <optional>

#include "server/GameService.h"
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

} // namespace
