// Turns one HTTP request (method, target, body) into its answer: the game calls under
// "/api/zarvocar/", /healthz and /metrics, and the web root's files for other paths. A
// refusal is HTTP 200 with status "error"; a malformed request gets its 4xx code; a database
// failure or a full password hash queue gets 503. Every answer body is JSON except the
// metrics and the files. Handle() blocks: run it on a worker thread; QuickAnswer() and
// Start() never do, and no call Start()ed waits on a thread for its commit.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/GameService.h"
#include "server/Metrics.h"
#include "server/Storage.h"

namespace server {

struct ApiRequest {
    std::string method;
    std::string target;
    std::string body;
    std::string address;          // the client's address, for the sign-in limits
    std::string acceptEncoding{}; // the Accept-Encoding header, for the web root's files
};

struct ApiAnswer {
    int httpStatus = 200;
    std::string contentType = "application/json";
    std::string body;
    // Used instead of `body` when the bytes are shared by many answers (a kept leaderboard).
    std::shared_ptr<const std::string> sharedBody;
    std::string call;    // the call's name for logs and metrics, "unknown" for other paths
    std::string outcome; // "ok", "error", or the HTTP status when the request failed
    std::string allow;   // the allowed method, for a 405
    std::vector<std::pair<std::string, std::string>> headers; // further answer headers
    // Work a quick answer leaves for a worker thread (reading a kept board again); it never
    // throws.
    std::function<void()> followUp;

    std::string_view Body() const { return sharedBody ? *sharedBody : body; }
};

class StaticFiles;

class ApiRouter {
  public:
    static constexpr std::size_t MaxBodyBytes = 16 * 1024;
    // The message of a 503: the database failed, or every password hash is busy.
    static constexpr const char* BusyMessage = "The server is busy, try again later";
    static constexpr const char* BasePath = "/api/zarvocar/";

    ApiRouter(GameService& service, Storage& storage, Metrics& metrics);
    // Answers GET requests outside the API from these files (the browser build); without
    // them such paths are not found. Not owned; set before serving starts.
    void ServeFiles(const StaticFiles* files) { m_Files = files; }

    ApiAnswer Handle(const ApiRequest& request);
    // Answers a request from a thread that serves connections without blocking it: the calls
    // that sign in or write (register, referral codes, sign-in, start, report) are decoded and
    // checked here and go on through the service's non-blocking forms, everything else (the
    // reads) is Handle()d on a worker. `done` runs
    // once, on threads.network or inside this call.
    void Start(ApiRequest request, const CallThreads& threads, std::function<void(ApiAnswer)> done);
    // The answer to a request that needs neither the database nor any waiting (a
    // getLeaderboard whose board is kept), or none: then Handle() it on a worker. Cheap and
    // never blocks, for the threads that serve connections.
    std::optional<ApiAnswer> QuickAnswer(std::string_view method, std::string_view target);
    // Waits until every call handed to the database has replied.
    void Settle() { m_Service.Settle(); }
    // The JSON error body of a request that failed before it could be routed.
    static ApiAnswer Failure(int httpStatus, const std::string& message);

  private:
    // Handle(), with a JSON 500 for a fault it did not expect: the worker serves everyone.
    ApiAnswer Guarded(const ApiRequest& request) noexcept;
    ApiAnswer Route(const ApiRequest& request, const std::string& path, const std::string& query);
    // Decodes the body as the call's record and starts the call; false when `name` is not
    // one of the calls that start this way (the calls that write). An address blocked for its
    // wrong guesses is refused a sign-in call before its body is decoded.
    bool StartGameCall(const std::string& name, ApiRequest& request, const CallThreads& threads,
                       const std::function<void(ApiAnswer)>& done);
    // Decodes the body as a Bean and hands it to `call` with the reply that answers it; a
    // body that cannot be decoded is answered 400 at once.
    template <class Bean, class Answered, class Starter>
    void Begin(const std::string& name, ApiRequest& request,
               const std::function<void(ApiAnswer)>& done, Starter call);
    // Turns a call's outcome into its answer, then `done` it.
    template <class Answered>
    Reply<Answered> Replier(const std::string& name, const std::function<void(ApiAnswer)>& done);
    ApiAnswer Call(const std::string& name, const ApiRequest& request, const std::string& query);
    ApiAnswer LeaderboardAnswer(const std::string& platform);
    // The 503 of a call the database failed.
    ApiAnswer Unavailable(const std::string& call);
    // The 503 of a call that found every password hash busy and the queue full.
    ApiAnswer Busy(const std::string& call);
    void RefreshLeaderboard(const std::string& platform);
    // The board's JSON, encoded once per board and platform.
    std::shared_ptr<const std::string> Encoded(std::string_view platform,
                                               const LeaderboardCache::Board& board);

    GameService& m_Service;
    Storage& m_Storage;
    Metrics& m_Metrics;
    const StaticFiles* m_Files = nullptr;
    // The last leaderboard answer of each platform and its JSON, encoded once.
    struct EncodedBoard {
        LeaderboardCache::Board board;
        std::shared_ptr<const std::string> body;
    };
    std::mutex m_BoardsMutex;
    std::map<std::string, EncodedBoard, std::less<>> m_Boards;
};

} // namespace server
