// The game calls: asking the server for a game start, reporting a finished game and
// fetching a platform's leaderboard. Each returns a frame routine that the caller starts on
// one of its scene objects; the result arrives through the callback only. A transport
// failure is reported as CantConnectToServerMessage without logging; every answer that
// arrived is logged as one line.
#pragma once

#include "engine/core/Routine.h"
#include "game/Utils/NetworkinManager/ApiResponseCallback.h"
#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/NetworkManager.h"

#include <string>

namespace Utils::NetworkinManager {

class GameNetworkManager : public NetworkManager {
  public:
    static std::string StartGameUrl();
    static std::string EndGameUrl();
    // Followed directly by the platform name.
    static std::string LeaderboardUrl();
    // The client key shared with the server, from the client settings.
    static std::string DevelopmentKey();

    // A refusal hands the answer record on too, so the caller can tell a lack of lives.
    static engine::Routine TryToStartGame(NetworkBeans::AuthorizationBean userInfoBean,
                                          ApiResponseCallback<NetworkBeans::ResponseBean> callback);
    static engine::Routine EndGame(NetworkBeans::EndGameBean userBean,
                                   ApiResponseCallback<NetworkBeans::ResponseBean> callback);
    static engine::Routine
    GetLeaderboard(std::string platform,
                   ApiResponseCallback<NetworkBeans::LeaderboardResponse> callback);

  private:
    template <class T>
    static engine::HttpClient::Completion Completion(ApiResponseCallback<T> callback,
                                                     bool recordOnRefusal);
};

} // namespace Utils::NetworkinManager
