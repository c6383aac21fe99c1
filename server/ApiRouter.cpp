/*
 * Routes requests along two paths that end in the same JSON answers. Start() begins the writing
 * and sign-in calls at once through the service's callback forms, and a Replier turns each outcome
 * into an answer; what it does not begin goes to a worker, where Handle() runs Route() and Call()
 * and blocks. QuickAnswer() is a shortcut for leaderboards already kept, sharing encoded JSON with
 * the worker path through m_Boards, which m_BoardsMutex guards. The router must outlive its queued
 * work, because the callbacks hold its this pointer.
 */
#include "server/ApiRouter.h"

#include <array>
#include <string_view>

#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"
#include "server/QueryString.h"
#include "server/ServerLog.h"
#include "server/StaticFiles.h"

namespace server {

namespace {

using beans::BeanJson;

struct CallInfo {
    std::string_view name;
    std::string_view method;
};

// Route() refuses names that are not listed here and takes the allowed method from here. A new
// entry also needs its own branch in Call(), whose last line treats whatever remains as startGame.
constexpr std::array<CallInfo, 7> Calls = {{
    {"authenticate", "POST"},
    {"checkLogin", "GET"},
    {"register", "POST"},
    {"activateReferralCode", "POST"},
    {"startGame", "POST"},
    {"endGame", "POST"},
    {"getLeaderboard", "GET"},
}};

// The HTTP status stays 200 even when the record says "error", and a record without a status
// counts as "error". The call name is left for the caller to fill in.
template <class T> ApiAnswer Answer(const T& record) {
    ApiAnswer answer;
    answer.body = BeanJson::Encode(record);
    answer.outcome = record.status.value_or("error");
    return answer;
}

// A body's own bytes are never echoed back in an error, only what was wrong with its shape.
std::string DecodeProblem(const std::string& error, const char* typeName) {
    if (error.find("not valid JSON") != std::string::npos) {
        return std::string(typeName) + ": body is not valid JSON";
    }
    return error;
}

// Decodes the body as the call's record and answers with what the call returns, or 400.
template <class Bean, class Call> ApiAnswer WithBody(const std::string& body, Call call) {
    // Serves the blocking path; Begin() is its counterpart for calls that reply later.
    auto decoded = BeanJson::Decode<Bean>(body);
    if (!decoded) {
        return ApiRouter::Failure(400, DecodeProblem(decoded.Error(), Bean::TypeName));
    }
    return Answer(call(*decoded));
}

// How well the changes are grouped: items per commit is the number of calls one flush to
// disk serves.
std::string GroupCommitMetrics(const GroupCommit& writes) {
    // Both counters are totals since the start, so the grouping comes from dividing them: 120
    // calls in 40 commits means three calls per flush.
    return "# HELP zarvo_group_commits_total Transactions committed for groups of calls.\n"
           "# TYPE zarvo_group_commits_total counter\n"
           "zarvo_group_commits_total " +
           std::to_string(writes.Commits()) +
           "\n# HELP zarvo_group_commit_calls_total Calls whose changes those transactions held.\n"
           "# TYPE zarvo_group_commit_calls_total counter\n"
           "zarvo_group_commit_calls_total " +
           std::to_string(writes.Items()) + "\n";
}

} // namespace

ApiRouter::ApiRouter(GameService& service, Storage& storage, Metrics& metrics)
    : m_Service(service), m_Storage(storage), m_Metrics(metrics) {}

// The call is set to "unknown" because this also serves requests that never reached a call; code
// that knows the name overwrites it afterwards.
ApiAnswer ApiRouter::Failure(int httpStatus, const std::string& message) {
    beans::ResponseHead head;
    head.status = "error";
    head.message = message;
    ApiAnswer answer;
    answer.httpStatus = httpStatus;
    answer.body = BeanJson::Encode(head);
    answer.call = "unknown";
    answer.outcome = std::to_string(httpStatus);
    return answer;
}

ApiAnswer ApiRouter::Handle(const ApiRequest& request) {
    // Without a '?' this is npos, and substr(0, npos) then yields the whole target.
    const auto question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const std::string query =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);
    // For "/api/zarvocar/endGame" this gives "endGame". It is worked out before the try because
    // the handlers below need it to label their 503.
    const std::string call = path.rfind(BasePath, 0) == 0
                                 ? path.substr(std::string(BasePath).size())
                                 : std::string("unknown");
    try {
        return Route(request, path, query);
    } catch (const StorageError&) {
        return Unavailable(call);
    } catch (const PasswordHasherBusy&) {
        return Busy(call);
    }
}

void ApiRouter::Start(ApiRequest request, const CallThreads& threads,
                      std::function<void(ApiAnswer)> done) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    // Only a POST of acceptable size may begin here. A wrong method or an oversized body goes to
    // the worker instead, where Route() answers it with 405 or 413. StartGameCall() moves parts
    // out of the request only when it returns true, so after false the request is still whole.
    if (path.rfind(BasePath, 0) == 0 && request.body.size() <= MaxBodyBytes &&
        request.method == "POST" &&
        StartGameCall(path.substr(std::string(BasePath).size()), request, threads, done)) {
        return;
    }
    threads.workers(
        [this, request = std::move(request), threads, done = std::move(done)]() mutable {
            // The answer is made on the worker, but done runs on the network threads. Guarded()
            // lets no exception out, so a failed request still gets its reply.
            threads.network([answer = Guarded(request), done = std::move(done)]() mutable {
                done(std::move(answer));
            });
        });
}

ApiAnswer ApiRouter::Guarded(const ApiRequest& request) noexcept {
    try {
        return Handle(request);
    } catch (const std::exception& e) {
        ServerLog::Error(std::string("a request failed: ") + e.what());
    } catch (...) {
        ServerLog::Error("a request failed");
    }
    return Failure(500, "Internal server error");
}

bool ApiRouter::StartGameCall(const std::string& name, ApiRequest& request,
                              const CallThreads& threads,
                              const std::function<void(ApiAnswer)>& done) {
    if (name == "register") {
        // Capturing by reference is sound because Begin() runs this lambda before it returns; what
        // must last longer, the bean, the address and the reply, is moved into the service.
        Begin<beans::RegistrationBean, beans::ResponseHead>(
            name, request, done, [&](auto bean, auto reply) {
                m_Service.Register(std::move(bean), std::move(request.address), threads,
                                   std::move(reply));
            });
        return true;
    }
    if (name == "activateReferralCode") {
        Begin<beans::AuthorizationBean, beans::ResponseHead>(
            name, request, done, [&](auto bean, auto reply) {
                m_Service.ActivateReferralCode(std::move(bean), std::move(request.address), threads,
                                               std::move(reply));
            });
        return true;
    }
    // This test comes before the address check, so reads and unknown names return false without
    // being refused or changed.
    if (name != "authenticate" && name != "startGame" && name != "endGame") {
        return false;
    }
    if (auto refused = m_Service.RefuseBlockedAddress(request.address)) {
        // The refusal goes through a Replier like any other outcome, so it is encoded the same way
        // and labelled with the call's name.
        Replier<beans::ResponseBean>(name, done)({std::move(refused), nullptr});
        return true;
    }
    if (name == "endGame") {
        Begin<beans::EndGameBean, beans::ResponseBean>(
            name, request, done, [&](auto bean, auto reply) {
                m_Service.EndGame(std::move(bean), std::move(request.address), threads,
                                  std::move(reply));
            });
        return true;
    }
    // Both calls take the same record and give the same kind of answer, so one Begin() serves them
    // and the flag picks the service method.
    const bool authenticate = name == "authenticate";
    Begin<beans::AuthorizationBean, beans::ResponseBean>(
        name, request, done, [&](auto bean, auto reply) {
            if (authenticate) {
                m_Service.Authenticate(std::move(bean), std::move(request.address), threads,
                                       std::move(reply));
            } else {
                m_Service.StartGame(std::move(bean), std::move(request.address), threads,
                                    std::move(reply));
            }
        });
    return true;
}

template <class Bean, class Answered, class Starter>
void ApiRouter::Begin(const std::string& name, ApiRequest& request,
                      const std::function<void(ApiAnswer)>& done, Starter call) {
    // On a decoding failure the service is never reached and done runs on the calling thread,
    // before Begin() returns.
    auto decoded = BeanJson::Decode<Bean>(request.body);
    if (!decoded) {
        ApiAnswer answer = Failure(400, DecodeProblem(decoded.Error(), Bean::TypeName));
        answer.call = name;
        return done(std::move(answer));
    }
    call(std::move(*decoded), Replier<Answered>(name, done));
}

template <class Answered>
Reply<Answered> ApiRouter::Replier(const std::string& name,
                                   const std::function<void(ApiAnswer)>& done) {
    // The name and done are captured by copy, because the reply may run long after the request
    // that made it is gone.
    return [this, name, done](Outcome<Answered> outcome) {
        ApiAnswer answer;
        try {
            // Get() is called inside the try so that a failure carried by the outcome becomes a
            // 503 or 500 here rather than escaping into the thread that delivers the reply.
            answer = Answer(outcome.Get());
        } catch (const StorageError&) {
            answer = Unavailable(name);
        } catch (const PasswordHasherBusy&) {
            answer = Busy(name);
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("a request failed: ") + e.what());
            answer = Failure(500, "Internal server error");
        }
        answer.call = name;
        // This stands outside the try, so an exception thrown by done itself cannot lead to a
        // second answer.
        done(std::move(answer));
    };
}

ApiAnswer ApiRouter::Unavailable(const std::string& call) {
    // The client sees the same 503 as for a full hash queue; only this counter tells the two
    // apart.
    m_Metrics.CountDatabaseError();
    return Busy(call);
}

// Every password hash is taken and the queue is full (a flood of sign-ins or registrations):
// the caller tries again later, the other calls go on.
ApiAnswer ApiRouter::Busy(const std::string& call) {
    ApiAnswer answer = Failure(503, BusyMessage);
    answer.call = call;
    return answer;
}

ApiAnswer ApiRouter::Route(const ApiRequest& request, const std::string& path,
                           const std::string& query) {
    if (path == "/healthz" || path == "/metrics") {
        if (request.method != "GET") {
            ApiAnswer answer = Failure(405, "Method not allowed");
            answer.allow = "GET";
            return answer;
        }
        if (path == "/metrics") {
            ApiAnswer answer;
            answer.contentType = "text/plain; version=0.0.4";
            answer.body = m_Metrics.Render() + GroupCommitMetrics(m_Service.Writes());
            answer.call = "metrics";
            answer.outcome = "ok";
            return answer;
        }
        const bool healthy = m_Storage.Healthy();
        // Failure() is used for the healthy case too, but its body says "error", so the next line
        // replaces the body when the database is up.
        ApiAnswer answer =
            Failure(healthy ? 200 : 503, healthy ? "healthy" : "database unavailable");
        answer.body = healthy ? R"({"status":"ok","message":"healthy"})" : answer.body;
        answer.call = "healthz";
        answer.outcome = healthy ? "ok" : "503";
        return answer;
    }
    if (path.rfind(BasePath, 0) != 0) {
        return m_Files ? m_Files->Answer(request.method, path, request.acceptEncoding)
                       : Failure(404, "Not found");
    }
    const std::string name = path.substr(std::string(BasePath).size());
    for (const CallInfo& call : Calls) {
        if (call.name != name) {
            continue;
        }
        ApiAnswer answer;
        // The method is tested before the size, so a GET of "register" with a huge body gets 405,
        // not 413.
        if (request.method != call.method) {
            answer = Failure(405, "Method not allowed");
            answer.allow = call.method;
        } else if (request.body.size() > MaxBodyBytes) {
            answer = Failure(413, "Request body too large");
        } else {
            answer = Call(name, request, query);
        }
        // Set last for every branch, since Failure() leaves "unknown" and Answer() leaves the name
        // empty.
        answer.call = name;
        return answer;
    }
    return Failure(404, "Not found");
}

ApiAnswer ApiRouter::Call(const std::string& name, const ApiRequest& request,
                          const std::string& query) {
    if (name == "checkLogin" || name == "getLeaderboard") {
        // A malformed query is a 400, but a missing parameter is passed to the service as an empty
        // string, which then decides the answer.
        const auto parameter = QueryString::Get(query, name == "checkLogin" ? "login" : "platform");
        if (!parameter.valid) {
            return Failure(400, "Malformed query");
        }
        const std::string value = parameter.value.value_or("");
        return name == "checkLogin" ? Answer(m_Service.CheckLogin(value))
                                    : LeaderboardAnswer(value);
    }
    const std::string& body = request.body;
    const std::string& address = request.address;
    if (name == "register") {
        // These are the blocking forms of the calls that StartGameCall() begins; a request given
        // straight to Handle() takes this way.
        return WithBody<beans::RegistrationBean>(
            body, [&](const auto& bean) { return m_Service.Register(bean, address); });
    }
    if (name == "endGame") {
        return WithBody<beans::EndGameBean>(
            body, [&](const auto& bean) { return m_Service.EndGame(bean, address); });
    }
    if (name == "authenticate") {
        return WithBody<beans::AuthorizationBean>(
            body, [&](const auto& bean) { return m_Service.Authenticate(bean, address); });
    }
    if (name == "activateReferralCode") {
        return WithBody<beans::AuthorizationBean>(
            body, [&](const auto& bean) { return m_Service.ActivateReferralCode(bean, address); });
    }
    // The table of calls leaves only this one.
    return WithBody<beans::AuthorizationBean>(
        body, [&](const auto& bean) { return m_Service.StartGame(bean, address); });
}

std::optional<ApiAnswer> ApiRouter::QuickAnswer(std::string_view method, std::string_view target) {
    // This must stay equal to BasePath followed by the name in Calls. If they drift apart, the
    // shortcut stops matching and each leaderboard request goes to a worker.
    static constexpr std::string_view LeaderboardPath = "/api/zarvocar/getLeaderboard";
    const auto question = target.find('?');
    // A target without '?' has to leave here: npos + 1 wraps to 0, and the whole target would be
    // parsed as a query below.
    if (method != "GET" || target.substr(0, question) != LeaderboardPath ||
        question == std::string_view::npos) {
        return std::nullopt;
    }
    const auto platform = QueryString::Get(target.substr(question + 1), "platform");
    if (!platform.valid || !platform.value) {
        return std::nullopt;
    }
    bool refreshDue = false;
    const LeaderboardCache::Board board = m_Service.KeptLeaderboard(*platform.value, refreshDue);
    if (!board) {
        return std::nullopt;
    }
    ApiAnswer answer;
    answer.sharedBody = Encoded(*platform.value, board);
    answer.call = "getLeaderboard";
    answer.outcome = "ok";
    // The kept board is still sent now, and the new reading is left to a worker. The platform name
    // is copied because the follow-up runs after this function's variables are gone.
    if (refreshDue) {
        answer.followUp = [this, name = *platform.value] { RefreshLeaderboard(name); };
    }
    return answer;
}

void ApiRouter::RefreshLeaderboard(const std::string& platform) {
    try {
        m_Service.RefreshLeaderboard(platform);
    } catch (const StorageError& e) {
        // The kept board runs out in time; then the callers read it themselves.
        m_Metrics.CountDatabaseError();
        ServerLog::Error(std::string("reading the leaderboard again failed: ") + e.what());
    }
}

ApiAnswer ApiRouter::LeaderboardAnswer(const std::string& platform) {
    const LeaderboardCache::Board board = m_Service.Leaderboard(platform);
    ApiAnswer answer;
    answer.outcome = board->status.value_or("error");
    // Only good boards enter m_Boards. A refused platform name is encoded for this answer alone,
    // so names made up by callers do not add entries to the map.
    if (answer.outcome == "ok") {
        answer.sharedBody = Encoded(platform, board);
    } else {
        answer.body = BeanJson::Encode(*board);
    }
    return answer;
}

std::shared_ptr<const std::string> ApiRouter::Encoded(std::string_view platform,
                                                      const LeaderboardCache::Board& board) {
    {
        // The stored JSON is reused only while it belongs to the very board passed in; a newer
        // board for the platform fails the comparison and is encoded again.
        std::lock_guard lock(m_BoardsMutex);
        const auto known = m_Boards.find(platform);
        if (known != m_Boards.end() && known->second.board == board) {
            return known->second.body;
        }
    }
    // Encoding happens between the two locks, so a large board does not hold up other threads. Two
    // threads may encode the same board at once; each returns its own copy and the later one stays
    // in the map. Answers still using a replaced body keep it alive through their shared pointer.
    auto body = std::make_shared<const std::string>(BeanJson::Encode(*board));
    std::lock_guard lock(m_BoardsMutex);
    m_Boards.insert_or_assign(std::string(platform), EncodedBoard{board, body});
    return body;
}

} // namespace server
