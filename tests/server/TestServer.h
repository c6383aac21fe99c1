// A game server running in the test process on a free loopback port, over plain HTTP,
// with cheap password hashing, the test client key and a hand-moved clock. A second
// TestServer on the same database is the same server after a restart, or another instance.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/ApiRouter.h"
#include "server/GameRules.h"
#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Storage.h"
#include "tests/server/ManualClock.h"

// A fresh folder for one test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return (m_Path / name).string(); }

  private:
    std::filesystem::path m_Path;
};

class TestServer {
  public:
    // `database` is a database setting: "sqlite:PATH" or a PostgreSQL address.
    TestServer(const std::string& database, ManualClock& clock, const server::GameRules& rules = {},
               server::HttpSettings http = {});
    // A server on a database of the test's own making.
    TestServer(std::unique_ptr<server::Storage> storage, ManualClock& clock,
               const server::GameRules& rules = {}, server::HttpSettings http = {});
    ~TestServer();

    std::string Origin() const; // "http://127.0.0.1:PORT"
    server::Storage& Storage() { return *m_Storage; }
    server::ApiRouter& Router() { return *m_Router; }
    server::GameService& Service() { return *m_Service; }

    static server::ServiceSettings Settings(const server::GameRules& rules);

  private:
    std::unique_ptr<server::Storage> m_Storage;
    server::Metrics m_Metrics;
    std::unique_ptr<server::GameService> m_Service;
    std::unique_ptr<server::ApiRouter> m_Router;
    std::unique_ptr<server::HttpServer> m_Http;
};
