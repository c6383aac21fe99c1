// The request layer against a real development zarvo-server with a fresh database.
#include "engine/core/Log.h"
#include "game/Utils/ClientSettings.h"
#include "game/Utils/NetworkinManager/AuthorizationNetworkManager.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "tests/net/CallOutcome.h"
#include "tests/net/ChildProcess.h"
#include "tests/net/RoutineHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace Utils::NetworkinManager;
using namespace Utils::NetworkinManager::NetworkBeans;
using nettest::Outcome;
using nettest::Record;
using Json = nlohmann::json;

// A login with a blank, an ampersand and a non-ASCII letter: it must arrive as typed.
const std::string Login = "Zo\xC3\xAB b&c";
const std::string Password = "correct horse";

// A file that cannot be opened gives an empty string, not an error. For the ready file that would
// surface one step later, when the JSON parser throws on empty input.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own server process on an empty data folder, so accounts and scores never
// carry over from one test to the next. The client settings are shared by the whole process, which
// is why SetUp replaces them and TearDown takes the replacement back. The harness is a member, so
// it exists before SetUp needs it to wait for the server.
class RealServer : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs that go on side by side apart. Tests within one process
        // share the folder name, so it is emptied before use.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zarvo-net-server-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // This has to come before the settings are built: it fills in m_BaseUrl and m_Certificate,
        // which are unknown until the server is up.
        StartServer();
        base::Result<Utils::ClientSettings> settings =
            Utils::ClientSettings::FromFile(Utils::ClientSettings::DefaultFile());
        ASSERT_TRUE(settings) << settings.Error();
        settings->serverBaseUrl = m_BaseUrl;
        settings->caFile = m_Certificate;
        Utils::ClientSettings::Use(*settings);
        engine::Log::SetEcho(false);
    }

    void TearDown() override {
        engine::Log::SetEcho(true);
        Utils::ClientSettings::Use(std::nullopt);
        // The server object goes before the folder, because the server's data and log live in
        // there.
        m_Server.reset();
        std::filesystem::remove_all(m_Folder);
    }

    // Port 0 lets the system pick a free port, so the address cannot be known beforehand. The
    // server reports it, with the path of its certificate, in the ready file.
    void StartServer() {
        const std::filesystem::path ready = m_Folder / "ready.json";
        m_Server = std::make_unique<nettest::ChildProcess>(
            std::vector<std::string>{ZARVO_SERVER_BINARY, "--config",
                                     ZARVO_SOURCE_DIR "/config/server.json", "--dev", "--listen",
                                     "127.0.0.1:0", "--data", (m_Folder / "data").string(),
                                     "--ready-file", ready.string()},
            m_Folder / "server.log");
        // A server that exits early also ends the wait, so a failed start shows up at once instead
        // of after 60 seconds. The check after it tells the two cases apart and prints the
        // server's log.
        ASSERT_TRUE(m_Harness.RunUntil(
            [&] { return std::filesystem::exists(ready) || !m_Server->IsRunning(); },
            std::chrono::seconds(60)));
        ASSERT_TRUE(m_Server->IsRunning()) << ReadFile(m_Folder / "server.log");
        const Json info = Json::parse(ReadFile(ready));
        m_BaseUrl = info.at("url").get<std::string>();
        m_Certificate = info.at("certificate").get<std::string>();
    }

    // Returns once no HTTP request is pending, so the tests can read the recorded outcome on the
    // next line.
    void Run(engine::Routine call) { m_Harness.RunToCompletion(std::move(call)); }

    static AuthorizationBean Credentials(const std::string& password = Password) {
        AuthorizationBean bean;
        bean.login = Login;
        bean.password = password;
        return bean;
    }

    // The database starts without this account, so a test that signs in has to call this first.
    void Register() {
        RegistrationBean bean;
        bean.email = "zoe@example.org";
        bean.login = Login;
        bean.password = Password;
        Outcome<ResponseHead> registered;
        Run(AuthorizationNetworkManager::RegisterUser(bean, Record(registered)));
        ASSERT_EQ(registered.type, ResponseType::Success) << registered.message;
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<nettest::ChildProcess> m_Server;
    std::string m_BaseUrl;
    std::string m_Certificate;
    nettest::RoutineHarness m_Harness;
};

TEST_F(RealServer, AccountCallsKeepTheLoginAsTyped) {
    Register();

    Outcome<ResponseHead> taken;
    Outcome<ResponseHead> free;
    Run(AuthorizationNetworkManager::CheckLoginAvailability(Login, Record(taken)));
    // This asks for the registered login up to its ampersand. Had registration cut the name at
    // that character, "Zoë b" would now be taken and this check would fail.
    Run(AuthorizationNetworkManager::CheckLoginAvailability("Zo\xC3\xAB b", Record(free)));
    EXPECT_EQ(taken.type, ResponseType::Error);
    EXPECT_EQ(free.type, ResponseType::Success) << free.message;

    Outcome<ResponseBean> signedIn;
    Run(AuthorizationNetworkManager::Authorize(Credentials(), Record(signedIn)));
    ASSERT_EQ(signedIn.type, ResponseType::Success) << signedIn.message;
    ASSERT_TRUE(signedIn.record && signedIn.record->data && signedIn.record->data->user);
    EXPECT_EQ(signedIn.record->data->user->login, Login);

    Outcome<ResponseBean> refused;
    Run(AuthorizationNetworkManager::Authorize(Credentials("wrong"), Record(refused)));
    EXPECT_EQ(refused.type, ResponseType::Error);
    EXPECT_FALSE(refused.message.empty());
    // A refusal still carries the server's record, so callers can look at the answer as well as
    // the message.
    EXPECT_TRUE(refused.record.has_value());

    // Login and password are right here, which leaves the unknown code as the reason for the
    // error.
    AuthorizationBean referral = Credentials();
    referral.referralCode = "NO-SUCH-CODE";
    Outcome<ResponseHead> activated;
    Run(AuthorizationNetworkManager::ActivateReferralCode(referral, Record(activated)));
    EXPECT_EQ(activated.type, ResponseType::Error);
    EXPECT_FALSE(activated.message.empty());
}

TEST_F(RealServer, AGameIsStartedReportedAndListed) {
    Register();
    // Signing in first gives the number of lives before the game. The test then expects one less,
    // so it does not depend on how many lives the server grants a new account.
    Outcome<ResponseBean> before;
    Run(AuthorizationNetworkManager::Authorize(Credentials(), Record(before)));
    ASSERT_TRUE(before.record && before.record->data && before.record->data->user);

    Outcome<ResponseBean> started;
    Run(GameNetworkManager::TryToStartGame(Credentials(), Record(started)));
    ASSERT_EQ(started.type, ResponseType::Success) << started.message;
    ASSERT_TRUE(started.record->data && started.record->data->user);
    EXPECT_EQ(started.record->data->user->appLives, before.record->data->user->appLives - 1);

    EndGameBean report;
    report.login = Login;
    report.password = Password;
    report.platform = "web";
    report.points = 120;
    Outcome<ResponseBean> ended;
    Run(GameNetworkManager::EndGame(report, Record(ended)));
    ASSERT_EQ(ended.type, ResponseType::Success) << ended.message;
    ASSERT_TRUE(ended.record->data && ended.record->data->points);
    // This is the first game of the sole player in a fresh database, so 120 is both results.
    EXPECT_EQ(ended.record->data->points->bestResult, 120);
    EXPECT_EQ(ended.record->data->points->topResult, 120);

    // The game was reported for "web", so that board has one row. The "mobile" board must still be
    // a success with a list that is present but empty, not a missing one.
    Outcome<LeaderboardResponse> web;
    Outcome<LeaderboardResponse> mobile;
    Run(GameNetworkManager::GetLeaderboard("web", Record(web)));
    Run(GameNetworkManager::GetLeaderboard("mobile", Record(mobile)));
    ASSERT_EQ(web.type, ResponseType::Success) << web.message;
    ASSERT_TRUE(web.record->data && web.record->data->leaderboard);
    ASSERT_EQ(web.record->data->leaderboard->size(), 1u);
    EXPECT_EQ(web.record->data->leaderboard->front().sLogin, Login);
    EXPECT_EQ(web.record->data->leaderboard->front().iPoints, 120);
    ASSERT_EQ(mobile.type, ResponseType::Success) << mobile.message;
    ASSERT_TRUE(mobile.record->data && mobile.record->data->leaderboard);
    EXPECT_TRUE(mobile.record->data->leaderboard->empty());
}

// The tool is its own process: it also has to come up from the settings file and end
// cleanly after a TLS connection.
TEST_F(RealServer, ToolPrintsWhatTheCallbackReceived) {
    Json config = Json::parse(ReadFile(Utils::ClientSettings::DefaultFile()));
    // The address in the file cannot work, so the call succeeds only if --server overrides it. The
    // certificate path is given nowhere but in the file, so a working TLS connection shows that
    // the file was read.
    config["serverBaseUrl"] = "https://invalid.example/api/zarvocar/";
    config["caFile"] = m_Certificate;
    const std::filesystem::path configFile = m_Folder / "client.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the tool starts.
    std::ofstream(configFile) << config.dump();

    const std::filesystem::path output = m_Folder / "tool.txt";
    nettest::ChildProcess tool(
        {ZARVO_TOOL_BINARY, "call", "--server", m_BaseUrl, "check-login", Login}, output,
        {"ZARVO_CLIENT_CONFIG=" + configFile.string()});
    EXPECT_EQ(tool.Wait(std::chrono::seconds(60)), 0) << ReadFile(output);

    // The output may hold other lines too, so just those that begin with a brace are parsed. If
    // there are several, the last one counts.
    std::istringstream lines(ReadFile(output));
    std::optional<Json> printed;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            printed = Json::parse(line);
        }
    }
    ASSERT_TRUE(printed) << ReadFile(output);
    // Nobody registered in this test, so the login is free and the check succeeds.
    EXPECT_EQ(printed->at("type"), "Success");
    EXPECT_EQ(printed->at("message"), printed->at("record").at("message"));
    EXPECT_EQ(printed->at("record").at("status"), "ok");
}

} // namespace
