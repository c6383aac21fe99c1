// zarvo-tool: developer commands (record files, headless simulation, ...).
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints the reason and the help to stderr; the 2 returned becomes the exit status.
int UsageError(const std::string& reason) {
    std::fprintf(stderr, "zarvo-tool: %s\n%s", reason.c_str(), tool::ToolCommand::Help());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return UsageError("which command?");
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        std::fputs(tool::ToolCommand::Help(), stdout);
        return 0;
    }
    if (name == "--version") {
        std::fputs(tool::ToolCommand::Version(), stdout);
        return 0;
    }
    // The registrars have already filled this table by the time main runs.
    const auto& commands = tool::ToolCommand::All();
    const auto found = commands.find(name);
    if (found == commands.end()) {
        return UsageError((name.starts_with("-") ? "unknown flag " : "unknown command ") + name);
    }
    // The command gets only what follows its name; with argc at 2 both ends of the range meet and
    // the list is empty.
    return found->second(std::vector<std::string>(argv + 2, argv + argc));
}
