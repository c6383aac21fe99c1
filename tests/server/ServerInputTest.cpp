// Malformed and hostile requests: each gets its own answer and none changes what is stored.
#include <gtest/gtest.h>

#include <optional>

#include "server/GameService.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using server::GameService;

namespace {

// One row of the table. The expected status comes last and has a default, so a row that leaves it
// out expects a refusal; only the login check with SQL in it expects "ok". A message is compared
// only when the HTTP status is 200.
struct BadInput {
    const char* name;
    std::string method;
    std::string path;
    std::string body;
    long httpStatus;
    std::string message; // expected message; empty: any
    std::string status = "error";
};

// The extra text goes in just before the closing brace, so it must be empty or start with a comma:
// Credentials(R"(,"points":5)") ends in ,"points":5}.
std::string Credentials(const std::string& extra) {
    return R"({"login":"alice","password":"secret1","key":")" + std::string(TestClient::Key) +
           "\"" + extra + "}";
}

std::vector<BadInput> BadInputs() {
    const std::string start = "/api/zarvocar/startGame";
    const std::string end = "/api/zarvocar/endGame";
    const std::string reg = "/api/zarvocar/register";
    const std::string auth = "/api/zarvocar/authenticate";
    // Input that cannot be parsed, or whose fields have the wrong type, expects a 400; well-formed
    // input that breaks a rule of the game expects a 200 with an error inside. 4294967296 is 2 to
    // the power of 32, which would turn into a valid-looking 0 if it were cut to 32 bits. The
    // nested arrays take 16000 bytes and expect a 400, while the body with 20000 letters expects a
    // 413. "mobile%00" decodes to a known name followed by a zero byte, which a comparison that
    // stops at the zero would accept.
    return {
        {"not json", "POST", start, "login=alice&password=secret1", 400, ""},
        {"empty body", "POST", start, "", 400, ""},
        {"json array", "POST", start, "[\"alice\",\"secret1\"]", 400, ""},
        {"json string", "POST", reg, "\"alice\"", 400, ""},
        {"truncated", "POST", start, R"({"login":"alice","password":"sec)", 400, ""},
        {"login a number", "POST", auth, R"({"login":17,"password":"secret1"})", 400, ""},
        {"password an object", "POST", auth, R"({"login":"alice","password":{}})", 400, ""},
        {"points a string", "POST", end, Credentials(R"(,"platform":"web","points":"100")"), 400,
         ""},
        {"points a fraction", "POST", end, Credentials(R"(,"platform":"web","points":10.5)"), 400,
         ""},
        {"points beyond 32 bits", "POST", end,
         Credentials(R"(,"platform":"web","points":4294967296)"), 400, ""},
        {"points negative", "POST", end, Credentials(R"(,"platform":"web","points":-5)"), 200,
         GameService::PointsNotValid},
        {"unknown platform", "POST", end, Credentials(R"(,"platform":"desktop","points":5)"), 200,
         GameService::UnknownPlatform},
        {"invalid utf-8", "POST", auth, "{\"login\":\"al\xff\xfeice\",\"password\":\"secret1\"}",
         400, ""},
        {"lone surrogate", "POST", auth, R"({"login":"\ud800","password":"secret1"})", 400, ""},
        {"huge body", "POST", reg,
         R"({"email":"a@b","login":"huge","password":")" + std::string(20000, 'p') + "\"}", 413,
         ""},
        {"deep nesting", "POST", reg, std::string(8000, '[') + std::string(8000, ']'), 400, ""},
        {"no password", "POST", auth, R"({"login":"alice"})", 200, GameService::WrongCredentials},
        {"sql in login", "POST", auth, R"({"login":"alice' OR '1'='1","password":"x' OR '1'='1"})",
         200, GameService::WrongCredentials},
        {"sql in login check", "GET",
         "/api/zarvocar/checkLogin?login=alice%27%3B%20DROP%20TABLE%20accounts%3B--", "", 200,
         "This login is free", "ok"},
        {"quotes in register", "POST", reg,
         R"({"email":"x\"@b","login":"\"quoted\"","password":"secret1"})", 200,
         "Email is not valid"},
        {"control character in login", "POST", reg,
         R"({"email":"bell@b","login":"bell\u0007","password":"secret1"})", 200, ""},
        {"wrong client key", "POST", start,
         R"({"login":"alice","password":"secret1","key":"ZarvoCarJump-dev-client-key-2026"})", 200,
         GameService::WrongClientKey},
        {"unknown platform board", "GET", "/api/zarvocar/getLeaderboard?platform=mobile%00", "",
         200, GameService::UnknownPlatform},
        {"malformed escape", "GET", "/api/zarvocar/getLeaderboard?platform=%zz", "", 400, ""},
        {"unknown call", "POST", "/api/zarvocar/deleteAccount", Credentials(""), 404, ""},
        {"unknown path", "GET", "/index.html", "", 404, ""},
        {"path outside the api", "GET", "/api/zarvocar/../healthz", "", 404, ""},
        {"wrong method", "GET", reg, "", 405, ""},
        {"wrong method on a query call", "POST", "/api/zarvocar/getLeaderboard?platform=web", "{}",
         405, ""},
    };
}

class ServerInput : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would go on to use a database that is not there.
        if (IsSkipped()) {
            return;
        }
        server.emplace(database->Address(), clock);
        client.emplace(server->Origin());
        // Leaves alice with one reported game of 420 points, which puts a row on the web board,
        // and a second game still open. The test of bad inputs needs that open game for its last
        // check.
        ASSERT_EQ(client->Register("alice", "alice@example.test", "secret1").Status(), "ok");
        ASSERT_EQ(client->StartGame("alice", "secret1").Status(), "ok");
        ASSERT_EQ(client->EndGame("alice", "secret1", "web", 420).Status(), "ok");
        ASSERT_EQ(client->StartGame("alice", "secret1").Status(), "ok");
    }

    // What a player can see of the stored data.
    std::string Stored() {
        // Joins five answers into one text to compare before and after. The two login checks would
        // turn from free to taken if a refused registration for "huge" or "\"quoted\"" had been
        // stored after all.
        return client->Authenticate("alice", "secret1").body + client->Leaderboard("web").body +
               client->Leaderboard("mobile").body + client->CheckLogin("huge").body +
               client->CheckLogin("\"quoted\"").body;
    }

    // Time moves only when a test advances it, and none here does, so two calls of Stored cannot
    // differ merely because time has passed.
    ManualClock clock;
    // Optional because both need values that exist only once SetUp runs: the server needs the
    // database's address, the client the server's origin.
    std::optional<TestServer> server;
    std::optional<TestClient> client;
};

ZARVO_ON_EVERY_BACKEND(ServerInput);

TEST_P(ServerInput, EachBadInputGetsItsAnswerAndChangesNothing) {
    // Taken before the first row; the rows then run in order on the same server and database, and
    // the comparison comes after the last one.
    const std::string before = Stored();
    for (const BadInput& input : BadInputs()) {
        SCOPED_TRACE(input.name);
        TestClient fresh(server->Origin()); // a broken request may close its connection
        const HttpResult answer = fresh.Send(input.method, input.path, input.body);
        EXPECT_EQ(answer.status, input.httpStatus) << answer.body;
        // Fatal, because the checks below read fields of this object. It ends the whole test, so
        // the later rows do not run.
        ASSERT_TRUE(answer.json.is_object()) << answer.body;
        EXPECT_EQ(answer.Status(), input.status) << answer.body;
        EXPECT_FALSE(answer.Message().empty());
        // Rows with an empty message are content with the check above that there is some message.
        if (!input.message.empty() && answer.status == 200) {
            EXPECT_EQ(answer.Message(), input.message);
        }
        if (input.httpStatus == 405) {
            EXPECT_EQ(answer.contentType, "application/json");
        }
    }
    EXPECT_EQ(Stored(), before);
    // The open game is still there for its one report.
    EXPECT_EQ(client->EndGame("alice", "secret1", "web", 1).Status(), "ok");
}

TEST_P(ServerInput, TheSqlCheckLoginFindsNoOneAndBreaksNothing) {
    // Check that the row in the table above means what it says: the odd login is simply a
    // free login, and registering it stores it as typed.
    const std::string odd = "alice'; DROP TABLE accounts;--";
    // This is the decoded form of the login in the table: %27 is the quote, %3B the semicolon and
    // %20 the blank.
    ASSERT_EQ(client->Register(odd, "odd@example.test", "secret1").Status(), "ok");
    EXPECT_EQ(client->CheckLogin(odd).Message(), GameService::LoginTaken);
    EXPECT_EQ(client->Authenticate(odd, "secret1").User()["login"], odd);
    // Alice can still sign in, so the accounts table was not dropped.
    EXPECT_EQ(client->Authenticate("alice", "secret1").Status(), "ok");
}

TEST_P(ServerInput, AMalformedHttpRequestIsAnsweredAndTheServerGoesOn) {
    // The first text has no valid request line; the second has one, but its Content-Length is not
    // a number.
    for (const std::string& raw : {std::string("GARBAGE\r\n\r\n"),
                                   std::string("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: "
                                               "nope\r\n\r\n")}) {
        RawConnection connection(server->Origin());
        ASSERT_TRUE(connection.connected);
        connection.Send(raw);
        std::string reply;
        // The client keeps its sending side open here, so the close has to come from the server.
        EXPECT_TRUE(connection.ClosedWithin(std::chrono::seconds(30), &reply));
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << raw << " -> " << reply;
    }
    // Uses the client made in SetUp, so it is the same server that has to answer.
    EXPECT_EQ(client->Get("/healthz").status, 200);
}

} // namespace
