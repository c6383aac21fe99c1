// Base of the classes that talk to the game server: knows the server's base address,
// builds the JSON requests, sends them on the engine's HTTP client and judges the answers.
#pragma once

#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"
#include "game/Utils/NetworkinManager/ResponseType.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Utils::NetworkinManager {

class NetworkManager {
  public:
    static constexpr const char* CantConnectToServerMessage =
        "Can't connect to server. Please try again later";
    // The message of an answer that arrived but is not the record the call expects.
    static constexpr const char* UnreadableAnswerMessage =
        "The server sent an answer that could not be read";

    // The server's base address from the client settings, ending in "/api/zarvocar/";
    // empty when the settings could not be loaded (every call then fails as unreachable).
    static std::string BaseUrl();

  protected:
    // An answer that passed the transport check, judged and decoded.
    template <class T> struct Answer {
        ResponseType type = ResponseType::Error;
        std::string message;
        std::optional<T> record; // none when the body is not a T
    };

    // A record of NetworkBeans; a text goes to the overload below as the body itself.
    template <class T, class = std::enable_if_t<!std::is_convertible_v<const T&, std::string_view>>>
    static engine::HttpRequest CreatePostRequest(const std::string& url,
                                                 const T& jsonCompatibleObject) {
        return CreateRequest(url, NetworkBeans::BeanJson::Encode(jsonCompatibleObject), "POST");
    }
    static engine::HttpRequest CreatePostRequest(const std::string& url,
                                                 const std::string& jsonBody);
    static engine::HttpRequest CreateGetRequest(const std::string& url);

    // Sends on the shared HTTP client with the CA file and time-outs of the client settings;
    // `completion` runs on the main thread during a later frame.
    static void Send(engine::HttpRequest request, engine::HttpClient::Completion completion);

    // Decodes `body` as a T: Success only for status "ok" exactly. A body that is not a T
    // is an Error with UnreadableAnswerMessage and no record; the reason is logged.
    template <class T> static Answer<T> JudgeAnswer(const std::string& body) {
        base::Result<T> decoded = NetworkBeans::BeanJson::Decode<T>(body);
        if (!decoded) {
            LogUnreadableAnswer(decoded.Error());
            return {ResponseType::Error, UnreadableAnswerMessage, std::nullopt};
        }
        const ResponseType type =
            decoded->status == "ok" ? ResponseType::Success : ResponseType::Error;
        std::string message = decoded->message.value_or("");
        return {type, std::move(message), std::move(*decoded)};
    }

  private:
    static engine::HttpRequest CreateRequest(const std::string& url, const std::string& jsonBody,
                                             const std::string& methodType);
    static void LogRequest(const std::string& url);
    static void LogUnreadableAnswer(const std::string& reason);
};

} // namespace Utils::NetworkinManager
