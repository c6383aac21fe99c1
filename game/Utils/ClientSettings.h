// The client's build settings: server address, client key, record-file pass phrase and salt,
// and the links the menus open. They are read once at start from the installed client.json,
// config/client.json in a build tree, or the file named by ZARVO_CLIENT_CONFIG, and never
// change while the app runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace Utils {

class ClientSettings {
  public:
    std::string serverBaseUrl; // https://host[:port]/api/zarvocar/
    std::string clientKey;     // 32 printable ASCII characters
    std::string recordPass;    // pass phrase of the record files
    std::array<std::uint8_t, 16> recordSalt{};
    std::string recordModuleName; // module named in every record file
    std::string privacyPolicyUrl;
    std::string storePageUrl;
    std::string caFile; // extra CA certificate for a local server; empty = system CAs only
    int connectTimeoutSeconds = 10;
    int requestTimeoutSeconds = 30;

    // Parses and checks a settings file's text; `folder` resolves a relative caFile. A
    // failure carries a one-line reason.
    static base::Result<ClientSettings> FromJson(std::string_view text,
                                                 const std::filesystem::path& folder);
    static base::Result<ClientSettings> FromFile(const std::filesystem::path& file);
    // 32 hex digits into the 16 bytes of a salt; false when `hex` is not that.
    static bool ParseSaltHex(std::string_view hex, std::array<std::uint8_t, 16>& salt);

    // ZARVO_CLIENT_CONFIG when set, else the installed client.json (<prefix>/share/zarvo/),
    // else config/client.json of the source tree (a binary in its build tree).
    static std::filesystem::path DefaultFile();

    // The settings in use: those given to Use(), else DefaultFile() loaded on first call.
    // Null when that file could not be loaded (the reason is logged once).
    static const ClientSettings* Current();
    // Replaces the settings in use (the developer tool's overrides, tests).
    static void Use(std::optional<ClientSettings> settings);
};

} // namespace Utils
