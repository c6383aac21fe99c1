/*
 * Turns the argument words into a CommandLine in one pass from left to right, and hands out the
 * generated help and version texts. Parse only fills in fields and throws on bad input; acting on
 * dev, version or help is left to its caller.
 */
#include "server/CommandLine.h"

#include <stdexcept>

#include "server/CommandHelp.h" // generated from server/command-line.json

namespace server {

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value's word, so the loop does not read it again as a flag. With --db
        // as the last word, i + 1 equals the size and it throws.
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
        } else if (arg == "--ready-file") {
            line.readyFile = value();
        } else if (arg == "--dev") {
            line.dev = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "admin") {
            // Everything after admin is kept unparsed, so the server's own flags must come before
            // it.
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
    return command_help::Usage;
}

const char* CommandLine::Version() {
    return command_help::Version;
}

} // namespace server
