/*
 * Turns a JSON settings file into a checked ClientSettings and keeps one for the whole process.
 * Current() takes the path from DefaultFile(), FromFile reads the text, FromJson collects the
 * keys, and Check validates them before caFile is resolved. The first step that fails ends the
 * chain, and its reason travels back as a failed result, which Current() logs. Settings handed to
 * Use() before the first Current() keep the default file from being read.
 */
#include "game/Utils/ClientSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace Utils {
namespace {

using Json = nlohmann::json;

// `tried` tells "not loaded yet" from "loading failed"; both leave `settings` empty.
struct State {
    std::optional<ClientSettings> settings;
    bool tried = false;
};

State& Shared() {
    static State state;
    return state;
}

// Returning false lets a reader or check set the reason and stop the && chain in FromJson in a
// single statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// A required text; `optional` keys may be missing and stay as they are.
bool ReadText(const Json& root, const char* key, std::string& out, std::string& error,
              bool optional = false) {
    const auto found = root.find(key);
    if (found == root.end()) {
        return optional || Fail(error, std::string("missing key '") + key + "'");
    }
    // An optional key that is present is still held to this, so a JSON null for caFile is refused,
    // while leaving the key out is fine.
    if (!found->is_string()) {
        return Fail(error, std::string("key '") + key + "' must be a string");
    }
    out = found->get<std::string>();
    return true;
}

// A missing key keeps the default already in `out`, such as 10 for the connect timeout.
bool ReadSeconds(const Json& root, const char* key, int& out, std::string& error) {
    const auto found = root.find(key);
    if (found == root.end()) {
        return true;
    }
    // The range is tested as long long, before narrowing to int, so a huge number cannot wrap into
    // the range. 30.0 is refused too, because JSON stores it as a floating-point number.
    if (!found->is_number_integer() || found->get<long long>() < 1 ||
        found->get<long long>() > 3600) {
        return Fail(error, std::string("key '") + key + "' must be a whole number 1..3600");
    }
    out = found->get<int>();
    return true;
}

// The size test must come first: with a shorter text the unsigned subtraction would wrap and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it is
// unsigned they fail the second.
bool IsPrintableAscii(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "~/x" is the user's home; a relative path is taken from the settings file's folder.
std::string ResolveCaFile(const std::string& file, const std::filesystem::path& folder) {
    if (file.empty()) {
        return file;
    }
    // Both characters of "~/" are dropped, because a remaining leading slash would make the right
    // side absolute and operator/ would then discard the home folder.
    if (file.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        return (std::filesystem::path(home ? home : "") / file.substr(2)).string();
    }
    // With the folder /opt/app, "../ca.pem" becomes /opt/ca.pem; the path is normalised as text,
    // without looking at the disk.
    const std::filesystem::path path(file);
    return path.is_absolute() ? file : (folder / path).lexically_normal().string();
}

// Also completes `s`: the salt arrives as hex text and is written to recordSalt as bytes here.
bool Check(ClientSettings& s, const std::string& saltHex, std::string& error) {
    if (s.serverBaseUrl.rfind("https://", 0) != 0 || !EndsWith(s.serverBaseUrl, "/api/zarvocar/")) {
        return Fail(error, "serverBaseUrl must be an https:// address ending in /api/zarvocar/");
    }
    if (s.clientKey.size() != 32 || !IsPrintableAscii(s.clientKey)) {
        return Fail(error, "clientKey must be 32 printable ASCII characters");
    }
    if (s.recordPass.empty()) {
        return Fail(error, "recordPass must not be empty");
    }
    if (!ClientSettings::ParseSaltHex(saltHex, s.recordSalt)) {
        return Fail(error, "recordSaltHex must be 32 hex digits");
    }
    if (s.recordModuleName.empty()) {
        return Fail(error, "recordModuleName must not be empty");
    }
    return true;
}

} // namespace

base::Result<ClientSettings> ClientSettings::FromJson(std::string_view text,
                                                      const std::filesystem::path& folder) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next test.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!root.is_object()) {
        return base::Failed("not a JSON object");
    }
    std::string error;
    ClientSettings s;
    std::string saltHex;
    // Evaluation runs left to right and stops at the first failure, so `error` holds that one
    // reason. Check has to stay last, since it needs the fields and saltHex filled in.
    const bool ok = ReadText(root, "serverBaseUrl", s.serverBaseUrl, error) &&
                    ReadText(root, "clientKey", s.clientKey, error) &&
                    ReadText(root, "recordPass", s.recordPass, error) &&
                    ReadText(root, "recordSaltHex", saltHex, error) &&
                    ReadText(root, "recordModuleName", s.recordModuleName, error) &&
                    ReadText(root, "privacyPolicyUrl", s.privacyPolicyUrl, error) &&
                    ReadText(root, "storePageUrl", s.storePageUrl, error) &&
                    ReadText(root, "caFile", s.caFile, error, true) &&
                    ReadSeconds(root, "connectTimeoutSeconds", s.connectTimeoutSeconds, error) &&
                    ReadSeconds(root, "requestTimeoutSeconds", s.requestTimeoutSeconds, error) &&
                    Check(s, saltHex, error);
    if (!ok) {
        return base::Failed(error);
    }
    // An empty caFile stays empty here, so it does not turn into the folder's own path.
    s.caFile = ResolveCaFile(s.caFile, folder);
    return s;
}

base::Result<ClientSettings> ClientSettings::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // Inserting a stream buffer that yields no characters sets the failbit, so an empty file is
    // also reported as unreadable.
    if (!in || !(text << in.rdbuf())) {
        return base::Failed("cannot read " + file.string());
    }
    base::Result<ClientSettings> settings = FromJson(text.str(), file.parent_path());
    if (!settings) {
        return base::Failed(file.string() + ": " + settings.Error());
    }
    return settings;
}

// The length is checked first, which keeps both indexes below in range. On a bad digit the bytes
// before it are already written, so `salt` is meaningful only after true.
bool ClientSettings::ParseSaltHex(std::string_view hex, std::array<std::uint8_t, 16>& salt) {
    if (hex.size() != salt.size() * 2) {
        return false;
    }
    for (std::size_t i = 0; i < salt.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // Two digits make one byte, high digit first: "1f" gives 1 * 16 + 15 = 31.
        salt[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

std::filesystem::path ClientSettings::DefaultFile() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ZARVO_CLIENT_CONFIG"); env != nullptr && *env != '\0') {
        return env;
    }
    if (const auto installed = engine::InstalledDataFolder()) {
        return *installed / "client.json";
    }
    return std::filesystem::path(ZARVO_SOURCE_DIR) / "config" / "client.json";
}

const ClientSettings* ClientSettings::Current() {
    State& state = Shared();
    if (!state.settings && !state.tried) {
        // Set before loading, so a file that fails is neither read nor logged again on later
        // calls.
        state.tried = true;
        base::Result<ClientSettings> loaded = FromFile(DefaultFile());
        if (loaded) {
            state.settings = std::move(*loaded);
        } else {
            engine::Log::Error("Client settings: " + loaded.Error());
        }
    }
    // The pointer refers to the shared state itself, so it must not be kept across a call to
    // Use().
    return state.settings ? &*state.settings : nullptr;
}

void ClientSettings::Use(std::optional<ClientSettings> settings) {
    State& state = Shared();
    // Passing nullopt clears the flag as well, so the next Current() loads the default file again.
    state.tried = settings.has_value();
    state.settings = std::move(settings);
}

} // namespace Utils
