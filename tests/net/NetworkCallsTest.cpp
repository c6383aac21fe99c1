/*
 * Tests the account and game calls from end to end: a call runs as a routine in a harness, sends
 * through the HTTP client to a scripted local server, and reports to a callback whose arguments an
 * Outcome records. The cases cover the requests sent, the mapping of answers to type, message and
 * record, and what reaches the log. Account and game calls treat failures, records and logging
 * differently, so they have separate tables. Client settings and log are shared by the whole
 * process, so the fixture sets them before a test and puts them back after it.
 */
#include "engine/core/Log.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "tests/net/CallOutcome.h"
#include "tests/net/RoutineHarness.h"
#include "tests/net/TestHttpServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace Utils::NetworkinManager;
using namespace Utils::NetworkinManager::NetworkBeans;
using engine::Log;
using nettest::Outcome;
using nettest::Record;
using nettest::TestHttpServer;

// The expected bodies of the startGame and endGame cases repeat this text, so the three places
// must change together.
constexpr const char* ClientKey = "0123456789abcdefABCDEF0123456789";

// A scripted server behind the client settings; each test sets the answer it gives.
class NetworkCalls : public testing::Test {
  protected:
    // Clearing the log matters because several tests go through its lines one by one and would
    // trip over those of an earlier test.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        UseServer(m_Server.Url("/api/zarvocar/"));
    }
    // The settings override and the silenced echo would otherwise carry over into tests that run
    // later in the same process.
    void TearDown() override {
        Utils::ClientSettings::Use(std::nullopt);
        Log::SetEcho(true);
    }

    // `baseUrl` needs its closing slash, since the name of the call follows directly:
    // "/api/zarvocar/" becomes "/api/zarvocar/authenticate". A test may call this again to replace
    // the server chosen in SetUp.
    static void UseServer(const std::string& baseUrl, int requestTimeoutSeconds = 30) {
        Utils::ClientSettings settings;
        settings.serverBaseUrl = baseUrl;
        settings.clientKey = ClientKey;
        settings.requestTimeoutSeconds = requestTimeoutSeconds;
        Utils::ClientSettings::Use(settings);
    }

    // Takes the lock because the server's handler reads the answer while the test may be setting
    // it. The new answer holds for the requests that follow, until it is replaced.
    void Answer(TestHttpServer::Answer answer) {
        std::lock_guard lock(m_Mutex);
        m_Answer = std::move(answer);
    }
    void Answer(int status, std::string body) { Answer(TestHttpServer::Reply(status, body)); }

    // A value must be returned, so ASSERT cannot be used here. With no request at all an empty one
    // is returned, since calling front on an empty vector is undefined.
    TestHttpServer::Request OnlyRequest() const {
        const auto requests = m_Server.Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? TestHttpServer::Request{} : requests.front();
    }

    // Starts the call on a host object and runs frames until no answer is outstanding.
    void Run(engine::Routine call) { m_Harness.RunToCompletion(std::move(call)); }

    // The mutex and the answer are declared before the server whose handler uses them. They are
    // thus ready before it starts and are destroyed after it.
    std::mutex m_Mutex;
    TestHttpServer::Answer m_Answer = TestHttpServer::Reply(200, "{}");
    TestHttpServer m_Server{[this](const TestHttpServer::Request&) {
        std::lock_guard lock(m_Mutex);
        return m_Answer;
    }};
    // Declared last and so destroyed first, while the server is still there.
    nettest::RoutineHarness m_Harness;
};

const char* const UserAnswer =
    R"({"status":"ok","message":"Welcome","data":{"user":{"login":"anna","appLives":4}}})";

// The login's UTF-8 bytes go out as they are, while the quote in the password is escaped. Fields
// left unset, key and referralCode, are sent as empty strings rather than left out.
TEST_F(NetworkCalls, RequestsCarryTheJsonBodyAndOnlyTheContentTypeHeader) {
    AuthorizationBean credentials;
    credentials.login = "J\xC3\xBCrgen";
    credentials.password = "p\"w";
    Run(AuthorizationNetworkManager::Authorize(credentials, nullptr));
    const TestHttpServer::Request request = OnlyRequest();

    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/zarvocar/authenticate");
    EXPECT_EQ(
        request.body,
        "{\"login\":\"J\xC3\xBCrgen\",\"password\":\"p\\\"w\",\"key\":\"\",\"referralCode\":\"\"}");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_FALSE(request.Header("Authorization").has_value());
    EXPECT_FALSE(request.Header("Accept").has_value());
    EXPECT_TRUE(Log::Contains(Log::Level::Info,
                              "Making request for " + m_Server.Url("/api/zarvocar/authenticate")));
}

// Opens the request builders to the test.
struct RequestBuilder : NetworkManager {
    using NetworkManager::CreateGetRequest;
    using NetworkManager::CreatePostRequest;
};

// Builds requests without sending them, so no server or fixture is needed and the test handles the
// log itself.
TEST(NetworkManager, BuildsRequestsWithTheJsonContentTypeOnly) {
    Log::SetEcho(false);
    Log::Clear();
    const engine::HttpRequest post =
        RequestBuilder::CreatePostRequest("https://h/api/zarvocar/x", "{\"t\":\"\xC3\xA9\"}");
    const engine::HttpRequest get = RequestBuilder::CreateGetRequest("https://h/api/zarvocar/y");
    // Comes before the checks, because a failing ASSERT leaves the test at once and would keep the
    // echo switched off.
    Log::SetEcho(true);

    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "{\"t\":\"\xC3\xA9\"}");
    EXPECT_EQ(get.method, "GET");
    EXPECT_FALSE(get.body.has_value());
    for (const engine::HttpRequest* request : {&post, &get}) {
        ASSERT_EQ(request->headers.size(), 1u);
        EXPECT_EQ(request->headers[0].first, "Content-Type");
        EXPECT_EQ(request->headers[0].second, "application/json");
    }
    // Lines are kept while the echo is off. Building a request is what logs its address, one line
    // per request in the order built; the body does not appear.
    const auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Making request for https://h/api/zarvocar/x");
    EXPECT_EQ(lines[1].text, "Making request for https://h/api/zarvocar/y");
}

// `call` is a function rather than a ready routine, because the parameters are created before
// SetUp has chosen the server and the key.
struct RequestCase {
    const char* name;
    std::function<engine::Routine()> call;
    const char* method;
    const char* target;
    const char* body; // null: no body at all
};

class NetworkCallRequests : public NetworkCalls, public testing::WithParamInterface<RequestCase> {};

// Bodies are compared as text, so the order of the JSON fields is part of what is checked.
TEST_P(NetworkCallRequests, SendTheRecordTheServerExpects) {
    const RequestCase& c = GetParam();
    Run(c.call());
    const TestHttpServer::Request request = OnlyRequest();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    // A case without a body must send neither content nor a Content-Length header, which sets it
    // apart from an empty body.
    if (c.body == nullptr) {
        EXPECT_EQ(request.body, "");
        EXPECT_FALSE(request.Header("Content-Length").has_value());
    } else {
        EXPECT_EQ(request.body, c.body);
    }
}

// Without a referral code the field stays unset and goes out as an empty string, as the startGame
// case shows.
AuthorizationBean Credentials(std::optional<std::string> referralCode = std::nullopt) {
    AuthorizationBean bean;
    bean.login = "anna";
    bean.password = "secret";
    bean.referralCode = std::move(referralCode);
    return bean;
}

// Account calls are given a null callback here, game calls an empty one. In the login check "a
// b&c=d" must be escaped, or the "&" would end the value and start another parameter.
INSTANTIATE_TEST_SUITE_P(
    Calls, NetworkCallRequests,
    testing::Values(
        RequestCase{
            "CheckLoginEncodesBlankAndAmpersand",
            [] { return AuthorizationNetworkManager::CheckLoginAvailability("a b&c=d", nullptr); },
            "GET", "/api/zarvocar/checkLogin?login=a%20b%26c%3Dd", nullptr},
        RequestCase{"Register",
                    [] {
                        // The registration body consists of just these three fields; unlike the
                        // other account calls it has no key or referral code.
                        RegistrationBean bean;
                        bean.email = "anna@example.org";
                        bean.login = "anna";
                        bean.password = "secret";
                        return AuthorizationNetworkManager::RegisterUser(bean, nullptr);
                    },
                    "POST", "/api/zarvocar/register",
                    R"({"email":"anna@example.org","login":"anna","password":"secret"})"},
        RequestCase{"ReferralSendsTheCodeWithoutKey",
                    [] {
                        // Uses the same record as Authorize. The key stays empty here although the
                        // settings hold one, because only the game calls fill it in.
                        return AuthorizationNetworkManager::ActivateReferralCode(
                            Credentials("FRIEND1"), nullptr);
                    },
                    "POST", "/api/zarvocar/activateReferralCode",
                    R"({"login":"anna","password":"secret","key":"","referralCode":"FRIEND1"})"},
        RequestCase{
            "StartAddsTheClientKey",
            [] {
                // The credentials carry no key; the call itself adds the one from the client
                // settings.
                return GameNetworkManager::TryToStartGame(Credentials(), [](auto, auto&, auto&) {});
            },
            "POST", "/api/zarvocar/startGame",
            R"({"login":"anna","password":"secret","key":"0123456789abcdefABCDEF0123456789","referralCode":""})"},
        RequestCase{
            "EndReportsZeroPointsLikeAnyOther",
            [] {
                // Zero points must appear in the body as 0 and not be dropped like a missing
                // value. The key is again added by the call.
                EndGameBean bean;
                bean.login = "anna";
                bean.password = "secret";
                bean.platform = "web";
                bean.points = 0;
                return GameNetworkManager::EndGame(bean, [](auto, auto&, auto&) {});
            },
            "POST", "/api/zarvocar/endGame",
            R"({"login":"anna","password":"secret","key":"0123456789abcdefABCDEF0123456789","platform":"web","points":0})"},
        RequestCase{
            "LeaderboardAsksForThePlatform",
            [] { return GameNetworkManager::GetLeaderboard("mobile", [](auto, auto&, auto&) {}); },
            "GET", "/api/zarvocar/getLeaderboard?platform=mobile", nullptr}),
    [](const testing::TestParamInfo<RequestCase>& tested) {
        return std::string(tested.param.name);
    });

// How an account call hands on what came back.
struct AccountCase {
    // `record` tells whether the callback gets a decoded record, whatever the type of the answer.
    const char* name;
    int status;
    const char* body;
    ResponseType type;
    const char* message;
    bool record;
};

class AccountAnswers : public NetworkCalls, public testing::WithParamInterface<AccountCase> {};

// Compares the whole outcome and then searches the log for the answer's text, which may hold
// account data and must not show up there.
TEST_P(AccountAnswers, ReachTheCallbackOnceWithoutLoggingTheAnswer) {
    const AccountCase& c = GetParam();
    Answer(c.status, c.body);
    Outcome<ResponseBean> outcome;
    Run(AuthorizationNetworkManager::Authorize(Credentials(), Record(outcome)));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, c.type);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.record.has_value(), c.record);
    // An empty text is found in every line, so the log check would fail for the empty body and is
    // skipped there.
    if (*c.body != '\0') {
        for (const Log::Line& line : Log::Lines()) {
            EXPECT_EQ(line.text.find(c.body), std::string::npos) << line.text;
        }
    }
}

// The HTTP status is judged first, then whether the body can be decoded, then its "status" field,
// which must be exactly "ok". So a 500 fails in spite of an "ok" body, and "OK" counts as a
// refusal that keeps its message and record. In the last case `user` is an array instead of an
// object, which makes the whole answer unreadable.
INSTANTIATE_TEST_SUITE_P(
    Answers, AccountAnswers,
    testing::Values(
        AccountCase{"Ok", 200, UserAnswer, ResponseType::Success, "Welcome", true},
        AccountCase{"RefusedKeepsTheRecord", 200,
                    R"({"status":"error","message":"Wrong password"})", ResponseType::Error,
                    "Wrong password", true},
        AccountCase{"StatusIsCaseSensitive", 200, R"({"status":"OK","message":"Fine"})",
                    ResponseType::Error, "Fine", true},
        AccountCase{"ServerErrorWinsOverAnOkBody", 500, R"({"status":"ok","message":"Fine"})",
                    ResponseType::Error, "HTTP/1.1 500 Internal Server Error", false},
        AccountCase{"EmptyBody", 200, "", ResponseType::Error,
                    NetworkManager::UnreadableAnswerMessage, false},
        AccountCase{"HtmlPage", 200, "<html><body>Gateway</body></html>", ResponseType::Error,
                    NetworkManager::UnreadableAnswerMessage, false},
        AccountCase{"WrongShape", 200, R"({"status":"ok","data":{"user":[1,2]}})",
                    ResponseType::Error, NetworkManager::UnreadableAnswerMessage, false}),
    [](const testing::TestParamInfo<AccountCase>& tested) {
        return std::string(tested.param.name);
    });

// Account calls pass the HTTP client's own error text to the callback and log the same text as an
// error. Game calls replace it with a fixed message and log no error.
TEST_F(NetworkCalls, AccountCallsReportAndLogTheClientsOwnDescriptionWhenUnreachable) {
    UseServer("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) +
              "/api/zarvocar/");
    Outcome<ResponseHead> outcome;
    RegistrationBean bean;
    bean.login = "anna";
    Run(AuthorizationNetworkManager::RegisterUser(bean, Record(outcome)));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, ResponseType::Error);
    EXPECT_NE(outcome.message.find("onnect"), std::string::npos) << outcome.message;
    EXPECT_FALSE(outcome.record.has_value());
    EXPECT_TRUE(Log::Contains(Log::Level::Error, outcome.message));
}

// A null callback is allowed: the answer is still fetched, and the shared client has nothing
// outstanding afterwards.
TEST_F(NetworkCalls, AnAccountCallWithoutCallbackJustSends) {
    Answer(200, UserAnswer);
    Run(AuthorizationNetworkManager::Authorize(Credentials(), nullptr));
    EXPECT_EQ(m_Server.Requests().size(), 1u);
    EXPECT_EQ(engine::HttpClient::Current().Pending(), 0u);
}

// How a game call hands on what came back.
struct GameCase {
    // Two flags are needed because a refusal reaches the start's callback with its record, but the
    // callbacks of the other two calls without one.
    const char* name;
    int status;
    const char* body;
    ResponseType type;
    const char* message;
    bool startRecord; // the game start's record
    bool otherRecord; // the end of game's and the leaderboard's record
};

class GameAnswers : public NetworkCalls, public testing::WithParamInterface<GameCase> {};

// Sends the same answer to three calls, one after the other, and expects the same type and message
// from each; only the record may differ.
TEST_P(GameAnswers, ReachTheCallbackOnceAndLogTheAnswer) {
    const GameCase& c = GetParam();
    Answer(c.status, c.body);
    Outcome<ResponseBean> start;
    Outcome<ResponseBean> end;
    Outcome<LeaderboardResponse> leaderboard;
    Run(GameNetworkManager::TryToStartGame(Credentials(), Record(start)));
    Run(GameNetworkManager::EndGame(EndGameBean{}, Record(end)));
    Run(GameNetworkManager::GetLeaderboard("web", Record(leaderboard)));

    // Generic, because the leaderboard's outcome has another record type than the other two.
    const auto check = [&](const auto& outcome, bool record, const char* call) {
        EXPECT_EQ(outcome.calls, 1) << call;
        EXPECT_EQ(outcome.type, c.type) << call;
        EXPECT_EQ(outcome.message, c.message) << call;
        EXPECT_EQ(outcome.record.has_value(), record) << call;
    };
    check(start, c.startRecord, "start");
    check(end, c.otherRecord, "end");
    check(leaderboard, c.otherRecord, "leaderboard");

    int bodyLines = 0;
    for (const Log::Line& line : Log::Lines()) {
        // Adds 1 for an Info line that equals the body. The bodies in the table hold nothing that
        // the log would escape, so they can be compared directly.
        bodyLines += line.level == Log::Level::Info && line.text == c.body;
    }
    // Three calls give three logged answers, the empty one included. From status 400 on, the body
    // is not logged at all.
    EXPECT_EQ(bodyLines, c.status < 400 ? 3 : 0);
}

// A 500 gives the fixed connection message here, where an account call hands on the status line.
// An answer that cannot be decoded has the same message in both tables.
INSTANTIATE_TEST_SUITE_P(
    Answers, GameAnswers,
    testing::Values(
        GameCase{"Ok", 200, UserAnswer, ResponseType::Success, "Welcome", true, true},
        GameCase{"RefusalKeepsOnlyTheStartRecord", 200,
                 R"({"status":"error","message":"No lives left","data":{"user":{"appLives":0}}})",
                 ResponseType::Error, "No lives left", true, false},
        GameCase{"StatusIsCaseSensitive", 200, R"({"status":"OK","message":"Fine"})",
                 ResponseType::Error, "Fine", true, false},
        GameCase{"ServerErrorIsAConnectionFailure", 500, R"({"status":"ok","message":"Fine"})",
                 ResponseType::Error, NetworkManager::CantConnectToServerMessage, false, false},
        GameCase{"EmptyBody", 200, "", ResponseType::Error, NetworkManager::UnreadableAnswerMessage,
                 false, false},
        GameCase{"HtmlPage", 200, "<html>maintenance</html>", ResponseType::Error,
                 NetworkManager::UnreadableAnswerMessage, false, false}),
    [](const testing::TestParamInfo<GameCase>& tested) { return std::string(tested.param.name); });

// A hostile server's bytes reach the log escaped, on one line that cannot drive a terminal.
TEST_F(NetworkCalls, AnAnswerIsLoggedWithItsControlCharactersEscaped) {
    using namespace std::string_literals;
    // The "s" suffix makes a std::string of full length; a plain literal would end at the zero
    // byte. The mix covers an escape sequence that clears a terminal, line ends, a bell, a zero
    // byte, a byte that is invalid in UTF-8, a control character encoded in two bytes, a backslash
    // and an ordinary accented letter.
    Answer(200, "{\"status\":\"no\",\"message\":\"\x1b[2J\"}\r\n\x07\0\xff\xc2\x9b\\\u00e9"s);
    Outcome<LeaderboardResponse> leaderboard;
    Run(GameNetworkManager::GetLeaderboard("web", Record(leaderboard)));
    EXPECT_EQ(leaderboard.type, ResponseType::Error);
    // Line ends get their short forms, other control and invalid bytes become \x with two digits,
    // and a backslash is doubled so that it cannot be confused with an escape. The accented letter
    // stays readable.
    EXPECT_TRUE(Log::Contains(Log::Level::Info,
                              R"({"status":"no","message":"\x1b[2J"}\r\n\x07\x00\xff\xc2\x9b\\)"
                              "\u00e9"));
    // Goes through the whole log, the request line included; the zero byte is added to the set as
    // a character of its own.
    for (const Log::Line& line : Log::Lines()) {
        EXPECT_EQ(line.text.find_first_of("\x1b\r\n\x07"s + '\0'), std::string::npos) << line.text;
    }
}

// The fixed message is spelled out here instead of taken from the constant, so a change of what
// the player reads makes the test fail.
TEST_F(NetworkCalls, GameCallsLogNothingButTheRequestWhenTheServerIsDown) {
    UseServer("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) +
              "/api/zarvocar/");
    Outcome<ResponseBean> start;
    Outcome<LeaderboardResponse> leaderboard;
    Run(GameNetworkManager::TryToStartGame(Credentials(), Record(start)));
    Run(GameNetworkManager::GetLeaderboard("web", Record(leaderboard)));

    EXPECT_EQ(start.calls, 1);
    EXPECT_EQ(start.type, ResponseType::Error);
    EXPECT_EQ(start.message, "Can't connect to server. Please try again later");
    EXPECT_FALSE(start.record.has_value());
    EXPECT_EQ(leaderboard.message, "Can't connect to server. Please try again later");
    for (const Log::Line& line : Log::Lines()) {
        // Finding the prefix at position 0 means that the line starts with it. An extra line, such
        // as a logged error, would fail here.
        EXPECT_EQ(line.text.rfind("Making request for ", 0), 0u) << line.text;
    }
}

// The limit of one second comes from the client settings. Both calls have to wait it out in turn,
// so the test takes about two seconds.
TEST_F(NetworkCalls, AnAnswerThatNeverComesEndsAtTheTimeOut) {
    UseServer(m_Server.Url("/api/zarvocar/"), 1);
    Answer(TestHttpServer::Hang());
    Outcome<ResponseBean> start;
    Outcome<ResponseHead> check;
    Run(GameNetworkManager::TryToStartGame(Credentials(), Record(start)));
    Run(AuthorizationNetworkManager::CheckLoginAvailability("anna", Record(check)));

    EXPECT_EQ(start.calls, 1);
    EXPECT_EQ(start.message, NetworkManager::CantConnectToServerMessage);
    EXPECT_EQ(check.calls, 1);
    EXPECT_EQ(check.type, ResponseType::Error);
    // The account call hands on the client's text about the time-out, while the game call above
    // hides it behind its fixed message.
    EXPECT_NE(check.message.find("timed out"), std::string::npos) << check.message;
}

// The entries come with the lower score first and must stay in that order, so sorting is not part
// of decoding. The escaped letter in the JSON must arrive as its two UTF-8 bytes.
TEST_F(NetworkCalls, DecodedRecordsKeepWhatTheServerSent) {
    Answer(200, R"({"status":"ok","message":"","data":{"platform":"web","leaderboard":[)"
                R"({"sLogin":"b","iPoints":5},{"sLogin":"J\u00fcrgen","iPoints":90}]}})");
    Outcome<LeaderboardResponse> leaderboard;
    Run(GameNetworkManager::GetLeaderboard("web", Record(leaderboard)));
    // Checks from the outside in and stops at the first missing part, so the lines below may
    // dereference without checks of their own.
    ASSERT_TRUE(leaderboard.record && leaderboard.record->data &&
                leaderboard.record->data->leaderboard);
    const auto& entries = *leaderboard.record->data->leaderboard;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].sLogin, "b");
    EXPECT_EQ(entries[1].sLogin, "J\xC3\xBCrgen");
    EXPECT_EQ(entries[1].iPoints, 90);

    Answer(200, UserAnswer);
    Outcome<ResponseBean> start;
    Run(GameNetworkManager::TryToStartGame(Credentials(), Record(start)));
    ASSERT_TRUE(start.record && start.record->data && start.record->data->user);
    EXPECT_EQ(start.record->data->user->appLives, 4);
    // The answer has no wallet, which must stay absent rather than turn into a default value.
    EXPECT_FALSE(start.record->data->user->wallet.has_value());
}

// The routine is started on a host that does not last until the answer, yet the callback must
// still come, and just once.
TEST_F(NetworkCalls, TheCallbackArrivesAfterTheHostIsGone) {
    Answer(200, UserAnswer);
    // The callback writes to this object by reference, so it must live until the harness has seen
    // the call come in.
    Outcome<ResponseBean> outcome;
    m_Harness.StartOnTemporaryHost(
        AuthorizationNetworkManager::Authorize(Credentials(), Record(outcome)));
    m_Harness.RunUntil([&] { return outcome.calls > 0; });
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, ResponseType::Success);
}

} // namespace
