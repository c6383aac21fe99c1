/*
 * Builds the server's settings in layers and derives from them what the service needs. Load reads
 * a JSON file through Fields, which checks types and ranges and remembers which keys were asked
 * for, then resolves relative paths against the file's folder. ApplyEnvironment lays non-empty
 * variables over the result, using the same parsers for the listen address and the proxies. The
 * client key and the defaults for data folder and database are worked out on request, so Service
 * must be called after the last override. Settings refused by these parsers are reported as
 * ConfigError.
 */
#include "server/ServerConfig.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ConfigError(std::string("cannot read the ") + what + " " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the keys of one JSON object into fields; any other key is a mistake in the file.
class Fields {
  public:
    Fields(const Json& object, std::string where) : m_Object(object), m_Where(std::move(where)) {
        if (!object.is_object()) {
            throw ConfigError(m_Where + " must be a JSON object");
        }
    }

    void Text(const char* key, std::string& field) {
        if (const Json* value = Find(key, &Json::is_string, "a string")) {
            field = value->get<std::string>();
        }
    }
    void Flag(const char* key, bool& field) {
        if (const Json* value = Find(key, &Json::is_boolean, "true or false")) {
            field = value->get<bool>();
        }
    }
    // An absent key leaves the field and its default alone. The limits are `low` and the largest
    // value Int holds: for an int with low 1, both 0 and 2147483648 are refused, and 8.0 is
    // refused earlier because it is not stored as an integer. `low` must not be negative, since a
    // negative number becomes huge in the unsigned comparison.
    template <class Int> void Number(const char* key, Int& field, long long low) {
        if (const Json* value = Find(key, &Json::is_number_integer, "a whole number")) {
            const auto number = value->get<long long>();
            if (number < low ||
                static_cast<unsigned long long>(number) >
                    static_cast<unsigned long long>(std::numeric_limits<Int>::max())) {
                throw ConfigError(m_Where + "." + key + " is out of range");
            }
            field = static_cast<Int>(number);
        }
    }
    void TextList(const char* key, std::vector<std::string>& field) {
        if (const Json* value = Find(key, &Json::is_array, "a list of strings")) {
            field.clear();
            for (const Json& item : *value) {
                if (!item.is_string()) {
                    throw ConfigError(m_Where + "." + key + " must be a list of strings");
                }
                field.push_back(item.get<std::string>());
            }
        }
    }
    const Json* Object(const char* key) { return Find(key, &Json::is_object, "an object"); }

    // Compares the object's keys with those asked for so far, so it must come after the last read;
    // a key read later would be reported as unknown.
    void RejectUnknown() const {
        for (const auto& item : m_Object.items()) {
            if (!m_Seen.contains(item.key())) {
                throw ConfigError(m_Where + " has an unknown setting \"" + item.key() + "\"");
            }
        }
    }

  private:
    // Returns null for an absent key, which the readers take as "keep the default". A JSON null is
    // present but has the wrong type, so it throws.
    const Json* Find(const char* key, bool (Json::*is)() const noexcept, const char* kind) {
        m_Seen.insert(key);
        const auto found = m_Object.find(key);
        if (found == m_Object.end()) {
            return nullptr;
        }
        if (!((*found).*is)()) {
            throw ConfigError(m_Where + "." + key + " must be " + kind);
        }
        return &*found;
    }

    // Not a copy: the JSON document must outlive this object.
    const Json& m_Object;
    std::string m_Where;
    std::set<std::string> m_Seen;
};

void ReadRules(const Json& object, GameRules& rules) {
    Fields f(object, "rules");
    f.Number("startAppLives", rules.startAppLives, 0);
    f.Number("maxRegainedAppLives", rules.maxRegainedAppLives, 0);
    f.Number("lifeRegainSeconds", rules.lifeRegainSeconds, 1);
    f.Number("referralBonusLives", rules.referralBonusLives, 0);
    f.Number("leaderboardSize", rules.leaderboardSize, 1);
    f.Number("leaderboardCacheMs", rules.leaderboardCacheMs, 0);
    f.Number("pointsAllowance", rules.pointsAllowance, 0);
    f.Number("pointsPerSecond", rules.pointsPerSecond, 0);
    f.Number("signInAttempts", rules.signInAttempts, 1);
    f.Number("signInWindowSeconds", rules.signInWindowSeconds, 1);
    f.Number("signInLimitEntries", rules.signInLimitEntries, 1);
    f.Number("credentialCacheSeconds", rules.credentialCacheSeconds, 0);
    f.Number("credentialCacheEntries", rules.credentialCacheEntries, 1);
    f.Number("knownDeviceSeconds", rules.knownDeviceSeconds, 0);
    f.Number("registrationsPerMinute", rules.registrationsPerMinute, 1);
    f.Number("registrationsPerDay", rules.registrationsPerDay, 1);
    f.RejectUnknown();
}

// An empty path stays empty, so that "not set" does not turn into the folder itself. With folder
// /srv/conf, "data" becomes /srv/conf/data and "/data" is left as it is.
std::string FromFolder(const fs::path& folder, const std::string& path) {
    return path.empty() || fs::path(path).is_absolute() ? path : (folder / path).string();
}

} // namespace

ServerConfig ServerConfig::Load(const std::string& path) {
    Json root;
    try {
        root = Json::parse(ReadFile(path, "config file"));
    } catch (const Json::exception& e) {
        throw ConfigError("config file " + path + " is not valid JSON: " + e.what());
    }
    ServerConfig config;
    Fields f(root, path);
    std::string listen;
    f.Text("listen", listen);
    f.Text("database", config.database);
    f.Number("databasePoolSize", config.databasePoolSize, 1);
    f.Text("dataDir", config.dataDir);
    f.Text("tlsCertificate", config.http.certificateFile);
    f.Text("tlsKey", config.http.keyFile);
    f.Text("clientKey", config.clientKey);
    f.Text("clientKeyFile", config.clientKeyFile);
    f.Number("networkThreads", config.http.networkThreads, 1);
    f.Number("workerThreads", config.http.workerThreads, 1);
    f.Number("maxConnections", config.http.maxConnections, 1);
    f.Number("maxConnectionsPerAddress", config.http.maxConnectionsPerAddress, 1);
    f.Number("timeoutSeconds", config.http.timeoutSeconds, 1);
    f.Number("handshakeTimeoutSeconds", config.http.handshakeTimeoutSeconds, 1);
    f.Number("maxHeaderBytes", config.http.maxHeaderBytes, 256);
    f.Number("maxHeaderFields", config.http.maxHeaderFields, 1);
    f.Number("maxChunkLineBytes", config.http.maxChunkLineBytes, 16);
    f.Number("drainBytes", config.http.drainBytes, 0);
    f.Number("drainSeconds", config.http.drainSeconds, 0);
    f.Flag("logRequests", config.http.logRequests);
    std::vector<std::string> proxies;
    f.TextList("trustedProxies", proxies);
    config.SetTrustedProxies(proxies);
    if (const Json* hash = f.Object("passwordHash")) {
        Fields h(*hash, "passwordHash");
        h.Number("opsLimit", config.passwordHash.opsLimit, 1);
        h.Number("memLimitBytes", config.passwordHash.memLimitBytes, 1);
        h.Number("parallel", config.passwordHash.parallel, 1);
        h.Number("queue", config.passwordHash.queue, 0);
        h.RejectUnknown();
    }
    if (const Json* rules = f.Object("rules")) {
        ReadRules(*rules, config.rules);
    }
    f.RejectUnknown();
    if (!listen.empty()) {
        config.ApplyListen(listen);
    }

    // The config path is made absolute first, so the resolved paths do not depend on a later
    // change of working folder. Paths from the environment stay as given.
    const fs::path folder = fs::absolute(path).parent_path();
    const std::string sqlite = "sqlite:";
    // rfind from position 0 can match only at the start, which makes it a prefix test. Only the
    // part after the prefix is a file path: sqlite:game.db in /srv/conf becomes
    // sqlite:/srv/conf/game.db, while other addresses are left alone.
    if (config.database.rfind(sqlite, 0) == 0) {
        config.database = sqlite + FromFolder(folder, config.database.substr(sqlite.size()));
    }
    config.dataDir = FromFolder(folder, config.dataDir);
    config.http.certificateFile = FromFolder(folder, config.http.certificateFile);
    config.http.keyFile = FromFolder(folder, config.http.keyFile);
    config.http.localSocket = FromFolder(folder, config.http.localSocket);
    config.clientKeyFile = FromFolder(folder, config.clientKeyFile);
    return config;
}

std::optional<std::string> ServerConfig::DefaultPath() {
    // ZARVO_SERVER_INSTALLED_CONFIG: where the install rules put the service's settings.
    for (const fs::path& candidate :
         {fs::path("config/server.json"), fs::path(ZARVO_SOURCE_DIR) / "config/server.json",
          fs::path(ZARVO_SERVER_INSTALLED_CONFIG)}) {
        // With an error code, a candidate that cannot be examined is skipped instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

// `lookup` returns a variable's value, or null if it is unset. Unset and empty are treated alike,
// so an empty variable cannot blank a setting made by the config file.
void ServerConfig::ApplyEnvironment(const std::function<const char*(const char*)>& lookup) {
    const auto apply = [&](const char* name, std::string& field) {
        if (const char* value = lookup(name); value && *value) {
            field = value;
        }
    };
    std::string listen;
    apply("ZARVO_SERVER_LISTEN", listen);
    if (!listen.empty()) {
        ApplyListen(listen);
    }
    apply("ZARVO_SERVER_DB", database);
    std::string poolSize;
    apply("ZARVO_SERVER_DB_POOL_SIZE", poolSize);
    if (!poolSize.empty()) {
        ApplyPoolSize(poolSize);
    }
    apply("ZARVO_SERVER_DATA_DIR", dataDir);
    apply("ZARVO_SERVER_TLS_CERT", http.certificateFile);
    apply("ZARVO_SERVER_TLS_KEY", http.keyFile);
    apply("ZARVO_SERVER_CLIENT_KEY", clientKey);
    apply("ZARVO_SERVER_CLIENT_KEY_FILE", clientKeyFile);
    if (const char* value = lookup("ZARVO_SERVER_TRUSTED_PROXIES"); value && *value) {
        std::vector<std::string> proxies;
        std::istringstream words{std::string(value)};
        for (std::string word; std::getline(words, word, ',');) {
            // Trims spaces and skips blank entries: "a, b,," gives "a" and "b". A value of only
            // commas and spaces thus leaves an empty list.
            const auto first = word.find_first_not_of(' ');
            if (first != std::string::npos) {
                proxies.push_back(word.substr(first, word.find_last_not_of(' ') - first + 1));
            }
        }
        SetTrustedProxies(proxies);
    }
}

void ServerConfig::SetTrustedProxies(const std::vector<std::string>& proxies) {
    try {
        http.trustedProxies = TrustedProxies(proxies);
    } catch (const std::invalid_argument& e) {
        throw ConfigError(std::string("trustedProxies: ") + e.what());
    }
}

void ServerConfig::ApplyListen(const std::string& listen) {
    const std::string socketFile = "unix:";
    if (listen.rfind(socketFile, 0) == 0) {
        const std::string path = listen.substr(socketFile.size());
        if (path.empty() || path.size() > MaxSocketPath) {
            throw ConfigError("listen socket file must be unix:PATH with a path of 1 to " +
                              std::to_string(MaxSocketPath) + " bytes, got \"" + listen + "\"");
        }
        http.localSocket = path;
        return;
    }
    // A host and port replace a socket path set by an earlier layer.
    http.localSocket.clear();
    // The last colon is the separator, because an IPv6 host contains colons itself: "[x:y]:80"
    // splits into "[x:y]" and "80", and the brackets are dropped to leave "x:y".
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size()) {
        throw ConfigError("listen address must be HOST:PORT, got \"" + listen + "\"");
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string port = listen.substr(colon + 1);
    // Length and digits are checked before std::stoi, which could otherwise throw its own
    // exceptions: five digits reach at most 99999 and fit an int. 65535 passes, 65536 does not.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535) {
        throw ConfigError("listen port must be 0 to 65535, got \"" + port + "\"");
    }
    http.host = host;
    http.port = static_cast<unsigned short>(std::stoi(port));
}

void ServerConfig::ApplyPoolSize(const std::string& size) {
    // Allowing at most four digits sets the upper limit of 9999 and keeps std::stoi from
    // overflowing; "0000" passes the digit test but fails as less than 1.
    if (size.empty() || size.size() > 4 ||
        size.find_first_not_of("0123456789") != std::string::npos || std::stoi(size) < 1) {
        throw ConfigError("database pool size must be a whole number from 1 to 9999, got \"" +
                          size + "\"");
    }
    databasePoolSize = std::stoi(size);
}

// Tries dataDir, then XDG_DATA_HOME, then HOME, and treats empty variables as unset. Without a
// home the result is ./.local/share/zarvo-server, under the working folder. Nothing is stored:
// unless dataDir is set, each call reads the environment anew.
std::string ServerConfig::DataFolder() const {
    if (!dataDir.empty()) {
        return dataDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "zarvo-server").string();
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local/share/zarvo-server").string();
}

std::string ServerConfig::DatabaseAddress() const {
    return database.empty() ? "sqlite:" + (fs::path(DataFolder()) / "zarvo-server.sqlite").string()
                            : database;
}

std::string ServerConfig::ResolveClientKey() const {
    // The key set directly wins, and then the file is not even opened.
    std::string key = clientKey;
    if (key.empty() && !clientKeyFile.empty()) {
        key = ReadFile(clientKeyFile, "client key file");
        // Text files often end with a line break: "abc\r\n" becomes "abc". Spaces are kept, and a
        // line break inside the key is refused below.
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) {
            key.pop_back();
        }
    }
    if (key.empty()) {
        throw ConfigError("no client key configured (clientKey, clientKeyFile or "
                          "ZARVO_SERVER_CLIENT_KEY)");
    }
    for (const char c : key) {
        // Bytes above 0x7F are refused whether char is signed or not: 0xC3 is -61 when signed,
        // below 0x20, and 195 when unsigned, above 0x7E.
        if (c < 0x20 || c > 0x7E) {
            throw ConfigError("the client key must be printable ASCII");
        }
    }
    return key;
}

ServiceSettings ServerConfig::Service() const {
    // SQLite writes one transaction at a time; a database server takes several, each on a
    // connection of the pool, and leaves the rest of the pool to the readers.
    const std::string address = DatabaseAddress();
    const bool sqlite = address.rfind("sqlite:", 0) == 0;
    // The last value is how many write transactions may run at a time: a pool of 8 gives 4, while
    // a pool of 1 gives 0 and is raised to 1.
    return ServiceSettings{rules, passwordHash, ClientKey(ResolveClientKey()),
                           sqlite ? 1 : std::max(1, databasePoolSize / 2)};
}

} // namespace server
