// The command line of zarvo-server:
//   zarvo-server [--config FILE] [--listen HOST:PORT] [--db sqlite:PATH] [--data DIR]
//                [--dev] [--ready-file FILE]
//   zarvo-server [--config FILE] [--db sqlite:PATH] admin set-wallet LOGIN WALLET LIVES
//   zarvo-server --version | --help
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

struct CommandLine {
    std::optional<std::string> config;
    std::optional<std::string> listen;
    std::optional<std::string> database;
    std::optional<std::string> dataDir;
    std::optional<std::string> readyFile;
    bool dev = false;
    bool version = false;
    bool help = false;
    std::vector<std::string> admin; // the words after "admin"

    // Throws std::invalid_argument with a message for the user.
    static CommandLine Parse(const std::vector<std::string>& args);
    // The synopsis and one line per flag (from server/command-line.json, which also makes
    // the man page).
    static const char* Usage();
    // "zarvo-server VERSION (git REVISION)" and a newline.
    static const char* Version();
};

} // namespace server
