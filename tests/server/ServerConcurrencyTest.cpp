// Many game starts at once on one account never spend more lives than it has.
#include <gtest/gtest.h>

#include <optional>

#include "TestClient.h"
#include "TestServer.h"
#include "server/GameService.h"

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

TEST(ServerConcurrency, TwoHundredParallelStartsOnFiveLivesGiveFiveGames) {
    constexpr int Starts = 200;
    TempFolder folder;
    ManualClock clock;
    TestServer server(folder.File("zarvo.sqlite"), clock);
    TestClient client(server.Origin());
    ASSERT_EQ(client.Register("racer", "racer@example.test", "secret1").Status(), "ok");

    const std::string url = server.Origin() + "/api/zarvocar/startGame";
    const std::string body = R"({"login":"racer","password":"secret1","key":")" +
                             std::string(TestClient::Key) + R"(","referralCode":""})";
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(Starts));
    std::vector<CURL*> handles;
    std::vector<std::string> answers(Starts);
    for (int i = 0; i < Starts; ++i) {
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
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

    int granted = 0;
    int noLives = 0;
    for (int i = 0; i < Starts; ++i) {
        long status = 0;
        curl_easy_getinfo(handles[i], CURLINFO_RESPONSE_CODE, &status);
        EXPECT_EQ(status, 200) << answers[i];
        const auto answer = nlohmann::json::parse(answers[i], nullptr, false);
        ASSERT_TRUE(answer.is_object()) << answers[i];
        if (answer["status"] == "ok") {
            ++granted;
        } else if (answer["message"] == server::GameService::NoLivesLeft) {
            ++noLives;
        }
        curl_multi_remove_handle(multi, handles[i]);
        curl_easy_cleanup(handles[i]);
    }
    curl_multi_cleanup(multi);
    EXPECT_EQ(granted, 5);
    EXPECT_EQ(noLives, Starts - 5);
    EXPECT_EQ(client.Authenticate("racer", "secret1").User()["appLives"], 0);
}

} // namespace
