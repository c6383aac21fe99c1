/*
 * Sends the game requests and reports their outcome through callbacks. The start and end calls put
 * the client key into their bean before the request is built, while the leaderboard call carries
 * its platform in the address. Each routine passes Send a handler made by Completion and ends
 * after one frame without waiting for the answer.
 */
#include "game/Utils/NetworkinManager/GameNetworkManager.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/Utf8Text.h"

namespace Utils::NetworkinManager {

using NetworkBeans::AuthorizationBean;
using NetworkBeans::EndGameBean;
using NetworkBeans::LeaderboardResponse;
using NetworkBeans::ResponseBean;

std::string GameNetworkManager::StartGameUrl() {
    return BaseUrl() + "startGame";
}

std::string GameNetworkManager::EndGameUrl() {
    return BaseUrl() + "endGame";
}

std::string GameNetworkManager::LeaderboardUrl() {
    return BaseUrl() + "getLeaderboard?platform=";
}

// Without loaded settings the key is an empty string, and the request is still sent.
std::string GameNetworkManager::DevelopmentKey() {
    const ClientSettings* settings = ClientSettings::Current();
    return settings != nullptr ? settings->clientKey : std::string();
}

// `recordOnRefusal` decides whether an answer judged as an error keeps its decoded record. The
// handler owns the callback, since it can run after the routine has ended.
template <class T>
engine::HttpClient::Completion GameNetworkManager::Completion(ApiResponseCallback<T> callback,
                                                              bool recordOnRefusal) {
    return [callback = std::move(callback), recordOnRefusal](const engine::HttpResponse& response) {
        // An empty callback ends the handling here, before the body is logged or decoded.
        if (!callback) {
            return;
        }
        if (response.result != engine::HttpResponse::Result::Success) {
            callback(ResponseType::Error, CantConnectToServerMessage, std::nullopt);
            return;
        }
        // A server's bytes go to the log escaped: one line, no terminal controls.
        engine::Log::Info(Utf8Text::Printable(response.body));
        Answer<T> answer = JudgeAnswer<T>(response.body);
        // The verdict and message still reach the callback; just the record becomes nullopt.
        // Successful answers keep theirs whatever the flag says.
        if (answer.type == ResponseType::Error && !recordOnRefusal) {
            answer.record.reset();
        }
        callback(answer.type, answer.message, answer.record);
    };
}

engine::Routine GameNetworkManager::TryToStartGame(AuthorizationBean userInfoBean,
                                                   ApiResponseCallback<ResponseBean> callback) {
    // Overwrites any key the caller filled in. The bean is this routine's own copy, so the
    // caller's object stays without the key.
    userInfoBean.key = DevelopmentKey();
    Send(CreatePostRequest(StartGameUrl(), userInfoBean), Completion(std::move(callback), true));
    co_await engine::NextFrame{};
}

engine::Routine GameNetworkManager::EndGame(EndGameBean userBean,
                                            ApiResponseCallback<ResponseBean> callback) {
    userBean.key = DevelopmentKey();
    // With false, a refused report reaches the caller without a record, unlike a refused start.
    Send(CreatePostRequest(EndGameUrl(), userBean), Completion(std::move(callback), false));
    co_await engine::NextFrame{};
}

engine::Routine
GameNetworkManager::GetLeaderboard(std::string platform,
                                   ApiResponseCallback<LeaderboardResponse> callback) {
    // Encoded like any query value, so a platform name can never add to the address.
    Send(CreateGetRequest(LeaderboardUrl() + engine::Url::EscapeQueryValue(platform)),
         Completion(std::move(callback), false));
    // Gives the routine its one suspension point; the result comes through the callback, not from
    // this wait.
    co_await engine::NextFrame{};
}

} // namespace Utils::NetworkinManager
