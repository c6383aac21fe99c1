// Everything an operator can set: where to listen, the database, TLS files, the client key,
// the data folder, thread and connection limits, the password hash cost and the game rules.
// Read from a JSON file, then environment variables, then command-line flags, each over the
// one before.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/GameService.h"
#include "server/HttpServer.h"

namespace server {

class ConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServerConfig {
    HttpSettings http;
    std::string database;      // "sqlite:PATH" or "postgresql://..."; empty: zarvo-server.sqlite in
                               // the data folder
    int databasePoolSize = 8;  // connections to a PostgreSQL database
    std::string dataDir;       // empty: $XDG_DATA_HOME/zarvo-server or ~/.local/share/zarvo-server
    std::string clientKey;     // the key itself...
    std::string clientKeyFile; // ...or a file holding it (used when clientKey is empty)
    GameRules rules;
    PasswordHashCost passwordHash;

    // Reads a config file; relative paths in it are taken from the file's folder.
    static ServerConfig Load(const std::string& path);
    // The config file to use when none is named: config/server.json in the working folder,
    // else the one of the source tree this binary was built from, else the installed one
    // (/etc/zarvo-server/server.json); none when none exists.
    static std::optional<std::string> DefaultPath();

    // ZARVO_SERVER_LISTEN, _DB, _DB_POOL_SIZE, _DATA_DIR, _TLS_CERT, _TLS_KEY, _CLIENT_KEY,
    // _CLIENT_KEY_FILE, _TRUSTED_PROXIES (comma-separated).
    void ApplyEnvironment(const std::function<const char*(const char*)>& lookup);
    // Replaces the trusted proxy addresses or networks; throws ConfigError on a bad entry.
    void SetTrustedProxies(const std::vector<std::string>& proxies);
    // "HOST:PORT", "[IPv6]:PORT" or "unix:PATH" (a socket file, for a proxy on this machine).
    void ApplyListen(const std::string& listen);
    static constexpr std::size_t MaxSocketPath = 107; // what a socket address holds
    // A whole number of at least 1.
    void ApplyPoolSize(const std::string& size);

    // The data folder after defaults.
    std::string DataFolder() const;
    // The database setting after defaults.
    std::string DatabaseAddress() const;
    // The client key, read from its file if needed; throws ConfigError when there is none.
    std::string ResolveClientKey() const;
    ServiceSettings Service() const;
};

} // namespace server
