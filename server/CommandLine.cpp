#include "server/CommandLine.h"

#include <stdexcept>

namespace server {

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--config") {
            line.config = value();
        } else if (arg == "--listen") {
            line.listen = value();
        } else if (arg == "--db") {
            line.database = value();
        } else if (arg == "--data") {
            line.dataDir = value();
        } else if (arg == "--web-root") {
            line.webRoot = value();
        } else if (arg == "--ready-file") {
            line.readyFile = value();
        } else if (arg == "--dev") {
            line.dev = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "admin") {
            line.admin.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            if (line.admin.empty()) {
                throw std::invalid_argument("admin needs a command");
            }
            break;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    return line;
}

const char* CommandLine::Usage() {
    return "usage: zarvo-server [--config FILE] [--listen HOST:PORT|unix:PATH] [--db "
           "sqlite:PATH|postgresql://...]\n"
           "                    [--data DIR] [--web-root DIR] [--dev] [--ready-file FILE]\n"
           "       zarvo-server [--config FILE] [--db sqlite:PATH] admin set-wallet LOGIN "
           "WALLET LIVES\n"
           "       zarvo-server --version | --help\n"
           "\n"
           "--dev serves HTTPS on 127.0.0.1:8443 with a self-signed certificate kept in\n"
           "DATA/dev/cert.pem (DATA: --data, dataDir, $XDG_DATA_HOME/zarvo-server or\n"
           "~/.local/share/zarvo-server) and a database in the same folder.\n"
           "--web-root serves the browser build's files from DIR beside the API.\n"
           "--ready-file writes {\"url\",\"port\",\"certificate\"} once the server listens.\n";
}

} // namespace server
