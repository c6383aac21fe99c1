// The server's command-line description (server/command-line.json, which makes --help and the
// man page) against what the server really reads: every settings key it accepts and every
// environment variable it looks at is described, and nothing described is unknown to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "server/ServerConfig.h"
#include "tests/server/TestServer.h"

using namespace server;
using Json = nlohmann::json;

namespace {

const std::filesystem::path Source(ZARVO_SOURCE_DIR);

Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

std::set<std::string> Described(const char* list, const char* field) {
    const Json description = ReadJson(Source / "server/command-line.json");
    std::set<std::string> names;
    for (const Json& entry : description[list]) {
        names.insert(entry[field].get<std::string>());
    }
    return names;
}

// The keys of a settings object, those of nested objects as "outer.inner".
void Flatten(const Json& object, const std::string& prefix, std::set<std::string>& keys) {
    for (const auto& item : object.items()) {
        if (item.value().is_object()) {
            Flatten(item.value(), prefix + item.key() + ".", keys);
        } else {
            keys.insert(prefix + item.key());
        }
    }
}

// A settings file holding `key` (dotted for nested ones) with a value of no setting's type.
Json WithWrongValue(const std::string& key) {
    const auto dot = key.find('.');
    if (dot == std::string::npos) {
        return Json{{key, Json::array({Json::array()})}};
    }
    return Json{{key.substr(0, dot), WithWrongValue(key.substr(dot + 1))}};
}

// The message Load gives for a file, or "" when it takes it.
std::string LoadMessage(TempFolder& folder, const Json& settings) {
    const std::string path = folder.File("server.json");
    std::ofstream(path) << settings.dump();
    try {
        ServerConfig::Load(path);
        return "";
    } catch (const ConfigError& e) {
        return e.what();
    }
}

TEST(ServerDescription, NamesEverySettingTheServerReads) {
    const std::set<std::string> described = Described("settings", "key");
    std::set<std::string> example;
    Flatten(ReadJson(Source / "config/server.json"), "", example);
    for (const std::string& key : example) {
        EXPECT_TRUE(described.contains(key)) << key << " of config/server.json is not described";
    }
    TempFolder folder;
    for (const std::string& key : described) {
        const std::string message = LoadMessage(folder, WithWrongValue(key));
        EXPECT_NE(message, "") << key;
        EXPECT_EQ(message.find("unknown setting"), std::string::npos)
            << key << " is described but the server does not know it: " << message;
    }
    EXPECT_NE(LoadMessage(folder, WithWrongValue("rules.noSuchRule")).find("unknown setting"),
              std::string::npos);
}

TEST(ServerDescription, NamesEveryEnvironmentVariableTheServerReads) {
    std::set<std::string> read{"ZARVO_SERVER_CONFIG", "XDG_DATA_HOME"}; // read by main, DataFolder
    ServerConfig config;
    config.ApplyEnvironment([&read](const char* name) -> const char* {
        read.insert(name);
        return nullptr;
    });
    EXPECT_EQ(Described("environment", "name"), read);
}

} // namespace
