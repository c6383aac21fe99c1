// The account calls: sign-in (also used to refresh the stored account), the login check,
// registration and referral-code activation. Each returns a frame routine that the caller
// starts on one of its scene objects; the result arrives through the callback only.
// A transport failure is logged as an error and reported with the HTTP client's own
// description; a callback may be empty, and the result is then dropped.
#pragma once

#include "engine/core/Routine.h"
#include "game/Utils/NetworkinManager/ApiResponseCallback.h"
#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseHead.h"
#include "game/Utils/NetworkinManager/NetworkManager.h"

#include <string>

namespace Utils::NetworkinManager {

class AuthorizationNetworkManager : public NetworkManager {
  public:
    static std::string AuthenticationUrl();
    // Followed directly by the percent-encoded login.
    static std::string CheckLoginAvailabilityUrl();
    static std::string RegistrationUrl();
    static std::string ReferralCodeActivationUrl();

    static engine::Routine
    Authorize(NetworkBeans::AuthorizationBean authBean,
              ApiResponseCallback<NetworkBeans::ResponseBean> responseCallback);
    static engine::Routine
    CheckLoginAvailability(std::string login,
                           ApiResponseCallback<NetworkBeans::ResponseHead> responseCallback);
    static engine::Routine RegisterUser(NetworkBeans::RegistrationBean registrationInfo,
                                        ApiResponseCallback<NetworkBeans::ResponseHead> callback);
    static engine::Routine
    ActivateReferralCode(NetworkBeans::AuthorizationBean userInfo,
                         ApiResponseCallback<NetworkBeans::ResponseHead> callback);

  private:
    template <class T>
    static engine::HttpClient::Completion Completion(ApiResponseCallback<T> callback);
};

} // namespace Utils::NetworkinManager
