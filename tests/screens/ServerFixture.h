// A headless engine with a fresh data folder, known record settings and a scripted game
// server: each test says what every call answers (by its path, e.g. "authenticate") and can
// read back the calls that were made, and hold the answers back to look at the screens while
// they wait.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/platform/Paths.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/LeaderboardCache.h"
#include "tests/net/TestHttpServer.h"
#include "tests/screens/ScreenFixture.h"

namespace screenstest {

class ServerFixture : public ScreenFixture {
  protected:
    static constexpr const char* ApiPath = "/api/zarvocar/";
    static constexpr const char* PrivacyUrl = "https://zarvo.example/privacy";

    ServerFixture() {
        ::setenv("ZARVO_SHARE_DIR", (RunFolder() / "shared").c_str(), 1);
        Utils::ClientSettings settings;
        settings.serverBaseUrl = m_Server.Url(ApiPath);
        settings.clientKey = "0123456789abcdef0123456789abcdef";
        settings.requestTimeoutSeconds = 20;
        settings.recordPass = "abcdefgh";
        for (int i = 0; i < 16; ++i) {
            settings.recordSalt[i] = static_cast<std::uint8_t>(i);
        }
        settings.recordModuleName = "M";
        settings.privacyPolicyUrl = PrivacyUrl;
        Utils::ClientSettings::Use(settings);
    }
    ~ServerFixture() override {
        ReleaseAnswers();
        Utils::ClientSettings::Use(std::nullopt);
        ::unsetenv("ZARVO_SHARE_DIR");
    }

    // The answer to every later call of `call` ("authenticate", "checkLogin", ...).
    void Answer(const std::string& call, const std::string& body, int status = 200) {
        std::lock_guard lock(m_Mutex);
        m_Answers[call] = nettest::TestHttpServer::Reply(status, body);
    }
    static std::string Ok(const std::string& data = "null") {
        return R"({"status":"ok","message":"","data":)" + data + "}";
    }
    static std::string Refused(const std::string& message, const std::string& data = "null") {
        return R"({"status":"error","message":")" + message + R"(","data":)" + data + "}";
    }

    // Until ReleaseAnswers, requests (only those of `call` when one is named) are taken and
    // recorded but not answered; the server answers nothing else while one is held.
    void HoldAnswers(const std::string& call = "") {
        std::lock_guard lock(m_Mutex);
        m_Held = true;
        m_HeldCall = call;
    }
    void ReleaseAnswers() {
        {
            std::lock_guard lock(m_Mutex);
            m_Held = false;
        }
        m_Released.notify_all();
    }

    // The calls made so far, by name, in order.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const auto& request : m_Server.Requests()) {
            calls.push_back(CallName(request.target));
        }
        return calls;
    }
    std::vector<nettest::TestHttpServer::Request> Requests() const { return m_Server.Requests(); }

    // Plays frames until `count` calls have reached the server.
    void WaitForCalls(std::size_t count) {
        for (int frame = 0; frame < 2000 && Calls().size() < count; ++frame) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(Calls().size(), count) << "the request did not reach the server";
    }

    // Plays frames until no call is outstanding, then a second more for the animations.
    void Answered() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::HttpClient::Current().Pending() > 0 &&
               std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(engine::HttpClient::Current().Pending(), 0u) << "the server did not answer";
        Seconds(1);
    }

    static std::filesystem::path DataFolder() { return engine::Paths::PersistentDataPath(); }

  private:
    static std::string CallName(const std::string& target) {
        std::string name = target.substr(target.find(ApiPath) + std::string(ApiPath).size());
        return name.substr(0, name.find('?'));
    }

    std::mutex m_Mutex;
    std::map<std::string, nettest::TestHttpServer::Answer> m_Answers;
    bool m_Held = false;
    std::string m_HeldCall;
    std::condition_variable m_Released;
    nettest::TestHttpServer m_Server{[this](const nettest::TestHttpServer::Request& request) {
        std::unique_lock lock(m_Mutex);
        const std::string call = CallName(request.target);
        m_Released.wait(lock,
                        [&] { return !m_Held || (!m_HeldCall.empty() && m_HeldCall != call); });
        const auto found = m_Answers.find(call);
        return found != m_Answers.end()
                   ? found->second
                   : nettest::TestHttpServer::Reply(200, Refused("not scripted"));
    }};
};

} // namespace screenstest
