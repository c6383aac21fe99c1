/*
 * Assembles a complete game server inside the test process and starts it. Each part is built on
 * the earlier ones: storage, then the service, then the router over both, then the HTTP server
 * that is given the router. The address constructor only opens the storage and delegates to the
 * other one, and the destructor stops HTTP while the parts behind it still exist.
 */
#include "tests/server/TestServer.h"

#include <random>

#include <sodium.h>

#include "server/ServerLog.h"
#include "tests/server/TestClient.h"

TempFolder::TempFolder() {
    std::random_device random;
    m_Path = std::filesystem::temp_directory_path() /
             ("zarvo-server-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_Path);
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

server::ServiceSettings TestServer::Settings(const server::GameRules& rules) {
    server::ServiceSettings settings;
    settings.rules = rules;
    // The cheapest Argon2id libsodium accepts; real servers use the configured cost.
    settings.passwordHash = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    settings.clientKey = server::ClientKey(TestClient::Key);
    return settings;
}

TestServer::TestServer(const std::string& database, ManualClock& clock,
                       const server::GameRules& rules, server::HttpSettings http)
    : TestServer(server::Storage::Open(database), clock, rules, std::move(http)) {}

TestServer::TestServer(std::unique_ptr<server::Storage> storage, ManualClock& clock,
                       const server::GameRules& rules, server::HttpSettings http)
    : m_Storage(std::move(storage)) {
    server::ServerLog::SetQuiet(true);
    m_Service = std::make_unique<server::GameService>(*m_Storage, Settings(rules), clock);
    m_Router = std::make_unique<server::ApiRouter>(*m_Service, *m_Storage, m_Metrics);
    // Host and port override whatever the caller put in the settings. Port 0 lets the system pick
    // a free port, so Origin() has to ask the running server for the real number.
    http.host = "127.0.0.1";
    http.port = 0;
    m_Http = std::make_unique<server::HttpServer>(http, *m_Router, m_Metrics);
    m_Http->Start();
}

TestServer::~TestServer() {
    m_Http->Stop();
}

std::string TestServer::Origin() const {
    return "http://127.0.0.1:" + std::to_string(m_Http->Port());
}
