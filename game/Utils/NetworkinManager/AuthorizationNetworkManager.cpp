/*
 * Sends the account requests and turns their HTTP responses into callback calls. Each routine
 * builds its URL and request, hands them to Send with a handler made by Completion, and then waits
 * one frame; it does not wait for the answer. Completion separates transport failures from answers
 * that arrived, which JudgeAnswer decodes into a verdict, message and record.
 */
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "game/Utils/Utf8Text.h"

namespace Utils::NetworkinManager {

using NetworkBeans::AuthorizationBean;
using NetworkBeans::RegistrationBean;
using NetworkBeans::ResponseBean;
using NetworkBeans::ResponseHead;

std::string AuthorizationNetworkManager::AuthenticationUrl() {
    return BaseUrl() + "authenticate";
}

std::string AuthorizationNetworkManager::CheckLoginAvailabilityUrl() {
    return BaseUrl() + "checkLogin?login=";
}

std::string AuthorizationNetworkManager::RegistrationUrl() {
    return BaseUrl() + "register";
}

std::string AuthorizationNetworkManager::ReferralCodeActivationUrl() {
    return BaseUrl() + "activateReferralCode";
}

// The returned handler owns the callback, because the answer can arrive after the routine has
// ended. T is the record type the body is decoded into.
template <class T>
engine::HttpClient::Completion
AuthorizationNetworkManager::Completion(ApiResponseCallback<T> callback) {
    return [callback = std::move(callback)](const engine::HttpResponse& response) {
        if (response.result != engine::HttpResponse::Result::Success) {
            engine::Log::Error(
                Utf8Text::Printable(response.error)); // may hold the server's status line
            // The log entry above is written even when there is no callback to tell.
            if (callback) {
                callback(ResponseType::Error, response.error, std::nullopt);
            }
            return;
        }
        const Answer<T> answer = JudgeAnswer<T>(response.body);
        if (callback) {
            callback(answer.type, answer.message, answer.record);
        }
    };
}

// Parameters are taken by value so that they live in the coroutine's own frame; a reference could
// outlive the caller's object.
engine::Routine
AuthorizationNetworkManager::Authorize(AuthorizationBean authBean,
                                       ApiResponseCallback<ResponseBean> responseCallback) {
    Send(CreatePostRequest(AuthenticationUrl(), authBean), Completion(std::move(responseCallback)));
    // The co_await is also what makes this function a coroutine, so it has to stay even though
    // nothing follows it.
    co_await engine::NextFrame{};
}

engine::Routine AuthorizationNetworkManager::CheckLoginAvailability(
    std::string login, ApiResponseCallback<ResponseHead> responseCallback) {
    // The URL ends in "login=", so the login is escaped to keep a character such as & from
    // starting another query parameter.
    Send(CreateGetRequest(CheckLoginAvailabilityUrl() + engine::Url::EscapeQueryValue(login)),
         Completion(std::move(responseCallback)));
    co_await engine::NextFrame{};
}

engine::Routine
AuthorizationNetworkManager::RegisterUser(RegistrationBean registrationInfo,
                                          ApiResponseCallback<ResponseHead> callback) {
    Send(CreatePostRequest(RegistrationUrl(), registrationInfo), Completion(std::move(callback)));
    co_await engine::NextFrame{};
}

engine::Routine
AuthorizationNetworkManager::ActivateReferralCode(AuthorizationBean userInfo,
                                                  ApiResponseCallback<ResponseHead> callback) {
    Send(CreatePostRequest(ReferralCodeActivationUrl(), userInfo), Completion(std::move(callback)));
    co_await engine::NextFrame{};
}

} // namespace Utils::NetworkinManager
