// zarvo-tool call: runs one server call through the game's own request layer against the
// configured server and prints what its callback received as one JSON line.
#include "tools/zarvo-tool/ToolCommand.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace Utils::NetworkinManager;
using namespace Utils::NetworkinManager::NetworkBeans;
using Args = std::vector<std::string>;
using Json = nlohmann::ordered_json;

const char* const Usage = tool::ToolCommand::UsageOf("call");

// Has no behaviour of its own; it exists because a routine is started on a component.
struct CallHost : engine::ComponentOf<CallHost> {};

// The callback's three arguments, once it has run.
struct Printed {
    // Tells an answer that has arrived from one still awaited; the frame loop in RunCall ends on
    // it.
    bool done = false;
    Json line;
};

// The returned callback holds a reference, so the Printed has to outlive any call to it. The
// template lets one body serve each record type.
template <class T> ApiResponseCallback<T> PrintInto(Printed& printed) {
    return
        [&printed](ResponseType type, const std::string& message, const std::optional<T>& record) {
            printed.done = true;
            printed.line = Json::object();
            printed.line["type"] = type == ResponseType::Success ? "Success" : "Error";
            printed.line["message"] = message;
            // The encoded text is parsed again so that the record appears as nested JSON rather
            // than as a quoted string. Without a record the value is null.
            printed.line["record"] = record ? Json::parse(BeanJson::Encode(*record)) : Json();
        };
}

AuthorizationBean Credentials(const std::string& login, const std::string& password) {
    AuthorizationBean bean;
    bean.login = login;
    bean.password = password;
    return bean;
}

// The whole text must be a number within 32 bits. "-5" is accepted; "12x" stops early at the x,
// "3000000000" overflows, and an empty text has no digits, so these three give no value.
std::optional<std::int32_t> ParsePoints(const std::string& text) {
    std::int32_t points = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return points;
}

// The routine for the named call, or none when the arguments do not fit it.
std::optional<engine::Routine> MakeCall(const Args& args, Printed& printed) {
    // Expects at least the call's name in args, which RunCall checks first. The count leaves the
    // name out, so a known name with the wrong number of arguments falls through to the end like
    // an unknown one.
    const std::string& name = args[0];
    const std::size_t count = args.size() - 1;
    if (name == "authorize" && count == 2) {
        return AuthorizationNetworkManager::Authorize(Credentials(args[1], args[2]),
                                                      PrintInto<ResponseBean>(printed));
    }
    if (name == "check-login" && count == 1) {
        return AuthorizationNetworkManager::CheckLoginAvailability(
            args[1], PrintInto<ResponseHead>(printed));
    }
    if (name == "register" && count == 3) {
        RegistrationBean bean;
        bean.email = args[1];
        bean.login = args[2];
        bean.password = args[3];
        return AuthorizationNetworkManager::RegisterUser(bean, PrintInto<ResponseHead>(printed));
    }
    if (name == "referral" && count == 3) {
        AuthorizationBean bean = Credentials(args[1], args[2]);
        bean.referralCode = args[3];
        return AuthorizationNetworkManager::ActivateReferralCode(bean,
                                                                 PrintInto<ResponseHead>(printed));
    }
    if (name == "start" && count == 2) {
        return GameNetworkManager::TryToStartGame(Credentials(args[1], args[2]),
                                                  PrintInto<ResponseBean>(printed));
    }
    if (name == "end" && count == 4) {
        const std::optional<std::int32_t> points = ParsePoints(args[4]);
        // RunCall prints the usage after this message, as for other arguments that do not fit.
        if (!points) {
            std::fprintf(stderr, "zarvo-tool call: POINTS must be a whole number, got '%s'\n",
                         args[4].c_str());
            return std::nullopt;
        }
        EndGameBean bean;
        bean.login = args[1];
        bean.password = args[2];
        bean.platform = args[3];
        bean.points = *points;
        return GameNetworkManager::EndGame(bean, PrintInto<ResponseBean>(printed));
    }
    if (name == "leaderboard" && count == 1) {
        return GameNetworkManager::GetLeaderboard(args[1], PrintInto<LeaderboardResponse>(printed));
    }
    return std::nullopt;
}

// Applies --server; false (with the reason printed) when the settings cannot be used.
bool UseSettings(const std::optional<std::string>& server) {
    const Utils::ClientSettings* current = Utils::ClientSettings::Current();
    if (current == nullptr) {
        std::fprintf(stderr, "zarvo-tool call: the client settings %s could not be loaded\n",
                     Utils::ClientSettings::DefaultFile().string().c_str());
        return false;
    }
    if (server) {
        // Changes a copy and installs it, so the other settings stay as loaded. The base address
        // is given a closing slash if it lacks one: "host/api" becomes "host/api/".
        Utils::ClientSettings settings = *current;
        settings.serverBaseUrl = server->ends_with('/') ? *server : *server + "/";
        Utils::ClientSettings::Use(settings);
    }
    return true;
}

// Exit status is 0 for a Success answer, 2 for wrong usage, and 1 for an Error answer, unusable
// settings or no answer in time.
int RunCall(const Args& given) {
    Args args = given;
    std::optional<std::string> server;
    // The option counts only in first place. A lone "--server" stays in args, is taken for a call
    // name and ends in the usage text.
    if (args.size() >= 2 && args[0] == "--server") {
        server = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: zarvo-tool %s\n", Usage);
        return 2;
    }
    // Comes before the engine and the call are made, so both start with the chosen server already
    // in the settings.
    if (!UseSettings(server)) {
        return 1;
    }
    engine::Engine engine(engine::Engine::Options{});
    Printed printed;
    std::optional<engine::Routine> call = MakeCall(args, printed);
    if (!call) {
        std::fprintf(stderr, "usage: zarvo-tool %s\n", Usage);
        return 2;
    }
    engine::Component& host =
        engine.Scenes().ActiveScene().CreateObject("Call").AddComponent<CallHost>();
    // The routine is moved out of the optional, which must not be used again.
    host.StartRoutine(std::move(*call));
    // The request's own time-outs end every call; this only guards against a stuck loop.
    const Utils::ClientSettings& settings = *Utils::ClientSettings::Current();
    // Time-outs of 10 and 20 seconds would give 35. The steady clock is not disturbed when the
    // system time is changed.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::seconds(settings.connectTimeoutSeconds + settings.requestTimeoutSeconds + 5);
    // The routine advances with the engine's frames, so they must keep running until the callback
    // has been called. The short sleep keeps the wait from occupying a whole processor core.
    while (!printed.done && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!printed.done) {
        std::fprintf(stderr, "zarvo-tool call: no answer in time\n");
        return 1;
    }
    // An indent of -1 keeps the output on one line. Bytes that are not valid UTF-8 are replaced,
    // where the default handler would throw.
    std::printf("%s\n", printed.line.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    std::fflush(stdout);
    return printed.line["type"] == "Success" ? 0 : 1;
}

// Constructed during static initialisation, which ties the name to RunCall before main starts.
const tool::ToolCommand::Registrar Register("call", RunCall);

} // namespace
