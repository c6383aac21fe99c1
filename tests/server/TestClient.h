// A small HTTP client for the server tests (libcurl): one handle, so requests reuse the
// connection as the game's client does, and helpers that send the game's own records.
#pragma once

#include <string>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

struct HttpResult {
    long status = 0; // 0 when the request did not get an answer
    std::string body;
    nlohmann::json json; // the body as JSON, or null
    std::string contentType;
    long newConnections = 0;

    std::string Status() const { return json.is_object() ? json.value("status", "") : ""; }
    std::string Message() const { return json.is_object() ? json.value("message", "") : ""; }
    const nlohmann::json& User() const { return json["data"]["user"]; }
};

class TestClient {
  public:
    static constexpr const char* Key = "test-client-key-0123456789abcdef";

    explicit TestClient(std::string origin, std::string caFile = "");
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    HttpResult Send(const std::string& method, const std::string& path, const std::string& body);
    HttpResult Get(const std::string& path) { return Send("GET", path, ""); }
    HttpResult Post(const std::string& path, const std::string& body) {
        return Send("POST", path, body);
    }

    // The game calls, with the bodies the game sends.
    HttpResult Register(const std::string& login, const std::string& email,
                        const std::string& password);
    HttpResult Authenticate(const std::string& login, const std::string& password);
    HttpResult CheckLogin(const std::string& login);
    HttpResult ActivateReferralCode(const std::string& login, const std::string& password,
                                    const std::string& code);
    HttpResult StartGame(const std::string& login, const std::string& password,
                         const std::string& key = Key);
    HttpResult EndGame(const std::string& login, const std::string& password,
                       const std::string& platform, int points);
    HttpResult Leaderboard(const std::string& platform);

    static std::string Escape(const std::string& text);

    // Connects through a server's socket file rather than the origin's host and port.
    void UseSocketFile(std::string path) { m_SocketFile = std::move(path); }
    // Sends the header with every request, as a proxy in front of the server would.
    void SetForwardedFor(const std::string& address) { m_ForwardedFor = address; }

  private:
    std::string m_Origin;
    std::string m_CaFile;
    std::string m_SocketFile;
    std::string m_ForwardedFor;
    CURL* m_Curl;
};
