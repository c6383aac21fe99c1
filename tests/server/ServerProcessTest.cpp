// The zarvo-server program itself: settings file and flags, the development certificate,
// HTTPS, stopping on SIGTERM, and the operator's set-wallet command.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/server/ChildServer.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

namespace {

std::string ReadAll(const std::string& path) {
    return ChildServer::ReadAll(path);
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& outputFile) {
    const pid_t pid = ChildServer::Spawn(args, outputFile);
    EXPECT_GT(pid, 0) << "zarvo-server could not be started";
    return pid;
}

int Wait(pid_t pid) {
    return pid > 0 ? ChildServer::Wait(pid) : -1;
}

int RunToEnd(const std::vector<std::string>& args, const std::string& outputFile) {
    return Wait(Spawn(args, outputFile));
}

class ServerProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        config = folder.File("server.json");
        std::ofstream(config) << R"({"clientKey":")" << TestClient::Key
                              << R"(","passwordHash":{"opsLimit":1,"memLimitBytes":8192}})";
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait(pid);
        }
    }

    std::vector<std::string> DevArgs() const {
        return {"--config", config, "--dev", "--data", folder.Path().string()};
    }
    // Starts a development server on a free port and waits until it listens.
    nlohmann::json StartDev() {
        const std::string ready = folder.File("ready.json");
        std::filesystem::remove(ready);
        auto args = DevArgs();
        args.insert(args.end(), {"--listen", "127.0.0.1:0", "--ready-file", ready});
        pid = Spawn(args, folder.File("server.log"));
        for (int i = 0; i < 600 && !std::filesystem::exists(ready); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto info = nlohmann::json::parse(ReadAll(ready), nullptr, false);
        EXPECT_TRUE(info.is_object()) << ReadAll(folder.File("server.log"));
        return info;
    }
    int Stop() {
        kill(pid, SIGTERM);
        const int code = Wait(pid);
        pid = -1;
        return code;
    }

    TempFolder folder;
    std::string config;
    pid_t pid = -1;
};

TEST_F(ServerProcess, DevServerSpeaksHttpsWithItsOwnCertificate) {
    const auto info = StartDev();
    const std::string certificate = info["certificate"];
    EXPECT_EQ(certificate, folder.File("dev/cert.pem"));
    const std::string port = std::to_string(info["port"].get<int>());
    EXPECT_EQ(info["url"], "https://127.0.0.1:" + port + "/api/zarvocar/");

    for (const std::string host : {"127.0.0.1", "localhost"}) {
        TestClient client("https://" + host + ":" + port, certificate);
        EXPECT_EQ(client.Get("/healthz").Status(), "ok") << host;
    }
    TestClient untrusting("https://127.0.0.1:" + port);
    EXPECT_EQ(untrusting.Get("/healthz").status, 0) << "the certificate is not a public one";

    TestClient client("https://127.0.0.1:" + port, certificate);
    ASSERT_EQ(client.Register("player", "player@example.test", "secret1").Status(), "ok");
    EXPECT_EQ(Stop(), 0);
    const std::string log = ReadAll(folder.File("server.log"));
    EXPECT_NE(log.find("zarvo-server: listening on https://127.0.0.1:" + port), std::string::npos);
    EXPECT_NE(log.find("request POST register http=200 status=ok"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret1"), std::string::npos) << "no password in the log";
    EXPECT_EQ(log.find(TestClient::Key), std::string::npos) << "no client key in the log";

    // The operator command works on the stopped server's database; the next start keeps
    // the certificate and the data.
    const std::string before = ReadAll(certificate);
    auto admin = DevArgs();
    admin.insert(admin.end(), {"admin", "set-wallet", "Player", "wallet-1", "7"});
    EXPECT_EQ(RunToEnd(admin, folder.File("admin.log")), 0) << ReadAll(folder.File("admin.log"));
    const auto again = StartDev();
    EXPECT_EQ(ReadAll(certificate), before);
    TestClient next("https://127.0.0.1:" + std::to_string(again["port"].get<int>()), certificate);
    const HttpResult signIn = next.Authenticate("player", "secret1");
    EXPECT_EQ(signIn.User()["wallet"], "wallet-1") << signIn.body;
    EXPECT_EQ(signIn.User()["lives"], 7);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(ServerProcess, RefusesToStartOnBadSettings) {
    const std::string noKey = folder.File("nokey.json");
    std::ofstream(noKey) << R"({"clientKey":""})";
    const std::string typo = folder.File("typo.json");
    std::ofstream(typo) << R"({"clientKey":"k","maxConections":5})";
    const std::string log = folder.File("out.log");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--config", config, "--listen", "nonsense"}, 1, "HOST:PORT"},
        {{"--config", config, "--listen", "127.0.0.1:70000"}, 1, "0 to 65535"},
        {{"--config", config, "--db", "mysql://x", "--listen", "127.0.0.1:0"}, 1, "sqlite:PATH"},
        {{"--config", config, "--db", "postgresql://zarvo:hunter2@127.0.0.1:1/zarvo", "--listen",
          "127.0.0.1:0"},
         1,
         "cannot connect to the database"},
        {{"--config", noKey, "--listen", "127.0.0.1:0"}, 1, "no client key"},
        {{"--config", typo}, 1, "maxConections"},
        {{"--config", folder.File("missing.json")}, 1, "cannot read"},
        {{"--frobnicate"}, 2, "unknown argument"},
        {{"--config", config, "admin", "set-wallet", "nobody", "w", "1"}, 2, "no account"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), {"--data", folder.Path().string()});
        EXPECT_EQ(RunToEnd(args, log), c.exitCode) << c.says;
        EXPECT_NE(ReadAll(log).find(c.says), std::string::npos) << ReadAll(log);
        EXPECT_EQ(ReadAll(log).find("hunter2"), std::string::npos) << "no password in the log";
    }
}

} // namespace
