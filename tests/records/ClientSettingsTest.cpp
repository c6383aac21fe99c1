/*
 * Checks how ClientSettings turns a JSON text or file into settings, which values it refuses and
 * with what message, and how Current() finds its file. Most tests start from the valid JSON object
 * below and change a key or two, so a refusal can be traced to that change. The settings behind
 * Use() and Current(), like the environment variable, belong to the whole process, so the test
 * that changes them resets both.
 */
#include "game/Utils/ClientSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Utils::ClientSettings;

// Holds the required keys only: caFile and the two timeouts are left out, and a text without them
// must still load.
nlohmann::json Valid() {
    return {{"serverBaseUrl", "https://127.0.0.1:8443/api/zarvocar/"},
            {"clientKey", "0123456789abcdef0123456789ABCDEF"},
            {"recordPass", "abcdefgh"},
            {"recordSaltHex", "000102030405060708090a0b0c0d0eFF"},
            {"recordModuleName", "Game"},
            {"privacyPolicyUrl", "https://p"},
            {"storePageUrl", "https://s"}};
}

// Loads the real config/client.json from the source tree, so an edit that breaks that file fails
// here.
TEST(ClientSettings, TheShippedFileLoads) {
    const auto settings =
        ClientSettings::FromFile(std::string(ZARVO_SOURCE_DIR) + "/config/client.json");
    ASSERT_TRUE(settings) << settings.Error();
    EXPECT_EQ(settings->clientKey.size(), 32u);
    EXPECT_EQ(settings->recordPass.size(), 8u);
}

TEST(ClientSettings, ReadsEveryKeyAndResolvesTheCaFile) {
    nlohmann::json json = Valid();
    json["caFile"] = "certs/dev.pem";
    // Only the request timeout is given, so the connect timeout below shows its default of 10.
    json["requestTimeoutSeconds"] = 5;
    const auto loaded = ClientSettings::FromJson(json.dump(), "/etc/zarvo");
    ASSERT_TRUE(loaded) << loaded.Error();
    const ClientSettings& s = *loaded;
    EXPECT_EQ(s.serverBaseUrl, "https://127.0.0.1:8443/api/zarvocar/");
    // Each pair of hex digits is one byte: the second pair "01" gives index 1, the last pair "FF"
    // index 15. The salt mixes lower and upper case digits, and both are accepted.
    EXPECT_EQ(s.recordSalt[1], 0x01);
    EXPECT_EQ(s.recordSalt[15], 0xff);
    // A relative caFile is resolved against the folder passed as the second argument.
    EXPECT_EQ(s.caFile, "/etc/zarvo/certs/dev.pem");
    EXPECT_EQ(s.connectTimeoutSeconds, 10);
    EXPECT_EQ(s.requestTimeoutSeconds, 5);

    // Without the key the path stays empty and does not become the folder itself.
    json.erase("caFile");
    EXPECT_EQ(ClientSettings::FromJson(json.dump(), "/etc")->caFile, "");
}

struct BadSetting {
    const char* key;
    nlohmann::json value; // null: the key is removed
    const char* error;
};

// GoogleTest finds this by argument type and uses it to print the parameter as key=value instead
// of raw bytes.
void PrintTo(const BadSetting& setting, std::ostream* out) {
    *out << setting.key << "=" << setting.value.dump();
}

class ClientSettingsBad : public ::testing::TestWithParam<BadSetting> {};

TEST_P(ClientSettingsBad, IsRefusedWithAReason) {
    nlohmann::json json = Valid();
    if (GetParam().value.is_null()) {
        json.erase(GetParam().key);
    } else {
        json[GetParam().key] = GetParam().value;
    }
    const auto loaded = ClientSettings::FromJson(json.dump(), "/");
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find(GetParam().error), std::string::npos) << loaded.Error();
}

// The second bad clientKey has 31 hex digits and a line break, 32 characters in all, so checking
// the length alone would let it pass. Likewise the "zz" salt has the right length but wrong
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSettingsBad,
    ::testing::Values(BadSetting{"clientKey", nullptr, "missing key 'clientKey'"},
                      BadSetting{"clientKey", "short", "clientKey must be 32"},
                      BadSetting{"clientKey", "0123456789abcdef0123456789ABCDE\n", "clientKey"},
                      BadSetting{"serverBaseUrl", "http://x/api/zarvocar/", "https://"},
                      BadSetting{"serverBaseUrl", "https://x/api/", "/api/zarvocar/"},
                      BadSetting{"recordSaltHex", "0011", "32 hex digits"},
                      BadSetting{"recordSaltHex", "zz0102030405060708090a0b0c0d0e0f", "hex"},
                      BadSetting{"recordPass", 12345678, "'recordPass' must be a string"},
                      BadSetting{"recordPass", "", "recordPass must not be empty"},
                      BadSetting{"connectTimeoutSeconds", 0, "1..3600"},
                      BadSetting{"requestTimeoutSeconds", "30", "1..3600"}));

TEST(ClientSettings, CurrentFollowsTheEnvironmentAndReportsABadFile) {
    // Settings already held would hide the variable, so they are dropped before each change of
    // source is tried.
    ClientSettings::Use(std::nullopt);
    setenv("ZARVO_CLIENT_CONFIG", "/nonexistent/client.json", 1);
    EXPECT_EQ(ClientSettings::DefaultFile(), "/nonexistent/client.json");
    EXPECT_EQ(ClientSettings::Current(), nullptr);
    unsetenv("ZARVO_CLIENT_CONFIG");
    // With the variable gone, Current() has to find the default file and load it, although the
    // attempt before failed.
    ClientSettings::Use(std::nullopt);
    ASSERT_NE(ClientSettings::Current(), nullptr);
    EXPECT_EQ(ClientSettings::Current()->recordPass.size(), 8u);
    ClientSettings::Use(std::nullopt);
}

TEST(ClientSettings, NotJsonIsRefused) {
    const auto loaded = ClientSettings::FromJson("<html>", "/");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.Error(), "not a JSON object");
}

} // namespace
