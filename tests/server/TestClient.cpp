/*
 * Sends HTTP requests to a server under test and turns each answer into an HttpResult. The game
 * calls fill the game's own beans, encode them as JSON and post them, or put escaped values in a
 * query; all of them end in Send. Send sets up the one shared curl handle afresh for each request,
 * using the origin, CA file, socket file and forwarded address kept in the client. A failed
 * transfer is reported as status 0 rather than thrown. Since the handle is shared, a client can do
 * only one request at a time.
 */
#include "tests/server/TestClient.h"

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"

namespace beans = Utils::NetworkinManager::NetworkBeans;

namespace {

// The last argument is the string set with CURLOPT_WRITEDATA. The full byte count is returned
// because libcurl treats anything else as a write error.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The common part of the authorized calls; callers add a referral code or a key where theirs needs
// one.
beans::AuthorizationBean Credentials(const std::string& login, const std::string& password) {
    beans::AuthorizationBean bean;
    bean.login = login;
    bean.password = password;
    return bean;
}

} // namespace

TestClient::TestClient(std::string origin, std::string caFile)
    : m_Origin(std::move(origin)), m_CaFile(std::move(caFile)), m_Curl(curl_easy_init()) {}

TestClient::~TestClient() {
    curl_easy_cleanup(m_Curl);
}

HttpResult TestClient::Send(const std::string& method, const std::string& path,
                            const std::string& body) {
    HttpResult result;
    const std::string url = m_Origin + path;
    // Clears the options of the last request, such as a POST body, but keeps open connections, so
    // the next request can reuse them. Everything needed must therefore be set again below.
    curl_easy_reset(m_Curl);
    curl_easy_setopt(m_Curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_Curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(m_Curl, CURLOPT_TIMEOUT, 60L);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    const std::string forwarded = "X-Forwarded-For: " + m_ForwardedFor;
    if (!m_ForwardedFor.empty()) {
        headers = curl_slist_append(headers, forwarded.c_str());
    }
    if (!m_SocketFile.empty()) {
        curl_easy_setopt(m_Curl, CURLOPT_UNIX_SOCKET_PATH, m_SocketFile.c_str());
    }
    curl_easy_setopt(m_Curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy the body, so it has to live until the transfer is done. The explicit
    // size lets it contain zero bytes. For other methods the body argument is not sent.
    if (method == "POST") {
        curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    if (!m_CaFile.empty()) {
        curl_easy_setopt(m_Curl, CURLOPT_CAINFO, m_CaFile.c_str());
    }
    curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(m_Curl, CURLOPT_WRITEDATA, &result.body);
    // If the transfer fails, status stays 0 and json stays null, though body may already hold part
    // of an answer.
    if (curl_easy_perform(m_Curl) == CURLE_OK) {
        curl_easy_getinfo(m_Curl, CURLINFO_RESPONSE_CODE, &result.status);
        curl_easy_getinfo(m_Curl, CURLINFO_NUM_CONNECTS, &result.newConnections);
        char* type = nullptr;
        curl_easy_getinfo(m_Curl, CURLINFO_CONTENT_TYPE, &type);
        // The pointer is null when the answer has no Content-Type, and otherwise belongs to the
        // handle, so the text is copied.
        result.contentType = type ? type : "";
        // Parsing without exceptions marks bad input as discarded; that becomes null, so Status()
        // and Message() give empty strings for files and other non-JSON bodies.
        result.json = nlohmann::json::parse(result.body, nullptr, false);
        if (result.json.is_discarded()) {
            result.json = nullptr;
        }
    }
    // libcurl uses the list itself, not a copy, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    return result;
}

// Percent-encodes a value for a query: "a b&c" becomes "a%20b%26c", so it cannot start another
// parameter. The result is libcurl's memory and goes back through curl_free.
std::string TestClient::Escape(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string out = escaped;
    curl_free(escaped);
    return out;
}

HttpResult TestClient::Register(const std::string& login, const std::string& email,
                                const std::string& password) {
    beans::RegistrationBean bean;
    bean.email = email;
    bean.login = login;
    bean.password = password;
    return Post("/api/zarvocar/register", beans::BeanJson::Encode(bean));
}

HttpResult TestClient::Authenticate(const std::string& login, const std::string& password) {
    return Post("/api/zarvocar/authenticate",
                beans::BeanJson::Encode(Credentials(login, password)));
}

HttpResult TestClient::CheckLogin(const std::string& login) {
    return Get("/api/zarvocar/checkLogin?login=" + Escape(login));
}

HttpResult TestClient::ActivateReferralCode(const std::string& login, const std::string& password,
                                            const std::string& code) {
    auto bean = Credentials(login, password);
    bean.referralCode = code;
    return Post("/api/zarvocar/activateReferralCode", beans::BeanJson::Encode(bean));
}

HttpResult TestClient::StartGame(const std::string& login, const std::string& password,
                                 const std::string& key) {
    auto bean = Credentials(login, password);
    bean.key = key;
    return Post("/api/zarvocar/startGame", beans::BeanJson::Encode(bean));
}

HttpResult TestClient::EndGame(const std::string& login, const std::string& password,
                               const std::string& platform, int points) {
    beans::EndGameBean bean;
    bean.login = login;
    bean.password = password;
    // Always the default key of StartGame, so a game started with another key is reported here
    // with a different one.
    bean.key = Key;
    bean.platform = platform;
    bean.points = points;
    return Post("/api/zarvocar/endGame", beans::BeanJson::Encode(bean));
}

HttpResult TestClient::Leaderboard(const std::string& platform) {
    return Get("/api/zarvocar/getLeaderboard?platform=" + Escape(platform));
}
