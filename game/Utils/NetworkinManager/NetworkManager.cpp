/*
 * Builds the HTTP requests that carry JSON and hands them to the current HttpClient. The Create
 * methods log the URL and return a request without sending it; Send takes such a request together
 * with its completion. The server address and transport settings are read from
 * ClientSettings::Current() at each call, and both readers allow for there being none.
 */
#include "game/Utils/NetworkinManager/NetworkManager.h"

#include "engine/core/Log.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/Utf8Text.h"

#include <chrono>

namespace Utils::NetworkinManager {
namespace {

constexpr const char* JsonContentType = "application/json";

// Without client settings the result keeps the engine's own defaults; the configured timeouts are
// counted in whole seconds.
engine::HttpSettings TransportSettings() {
    engine::HttpSettings settings;
    if (const ClientSettings* client = ClientSettings::Current()) {
        settings.caFile = client->caFile;
        settings.connectTimeout = std::chrono::seconds(client->connectTimeoutSeconds);
        settings.totalTimeout = std::chrono::seconds(client->requestTimeoutSeconds);
    }
    return settings;
}

} // namespace

// Gives an empty string when there are no settings, so a URL built on it would lack its host.
std::string NetworkManager::BaseUrl() {
    const ClientSettings* settings = ClientSettings::Current();
    return settings != nullptr ? settings->serverBaseUrl : std::string();
}

engine::HttpRequest NetworkManager::CreatePostRequest(const std::string& url,
                                                      const std::string& jsonBody) {
    return CreateRequest(url, jsonBody, "POST");
}

engine::HttpRequest NetworkManager::CreateGetRequest(const std::string& url) {
    LogRequest(url);
    engine::HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.SetHeader("Content-Type", JsonContentType);
    return request;
}

engine::HttpRequest NetworkManager::CreateRequest(const std::string& url,
                                                  const std::string& jsonBody,
                                                  const std::string& methodType) {
    LogRequest(url);
    engine::HttpRequest request;
    request.url = url;
    request.method = methodType;
    // Texts are held as UTF-8 already; the bytes go out as they are, without a byte-order mark.
    request.body = jsonBody;
    request.SetHeader("Content-Type", JsonContentType);
    return request;
}

void NetworkManager::Send(engine::HttpRequest request, engine::HttpClient::Completion completion) {
    engine::HttpClient& client = engine::HttpClient::Current();
    // Configured before every send, so a change in ClientSettings reaches the next request.
    client.Configure(TransportSettings());
    client.Send(std::move(request), std::move(completion));
}

void NetworkManager::LogRequest(const std::string& url) {
    engine::Log::Info("Making request for " + url);
}

void NetworkManager::LogUnreadableAnswer(const std::string& reason) {
    // A decoding error can quote bytes of the answer itself, so the reason passes through
    // Printable before it is logged.
    engine::Log::Error("Unreadable answer from the server: " + Utf8Text::Printable(reason));
}

} // namespace Utils::NetworkinManager
