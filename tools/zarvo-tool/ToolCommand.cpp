/*
 * Keeps the table of commands by name. Registrars fill it during static initialisation, before
 * main looks a name up; the usage, help and version texts come from the generated header.
 */
#include "tools/zarvo-tool/ToolCommand.h"

#include "tools/zarvo-tool/CommandHelp.h" // generated from tools/zarvo-tool/command-line.json

#include <cstdio>
#include <cstdlib>

namespace tool {

std::map<std::string, ToolCommand::Run>& ToolCommand::All() {
    // Built on the first call, so a Registrar in any file finds it ready, whatever order the files
    // initialise in.
    static std::map<std::string, Run> commands;
    return commands;
}

const char* ToolCommand::UsageOf(const std::string& name) {
    for (const auto& command : command_help::Commands) {
        if (name == command.name) {
            return command.usage;
        }
    }
    std::fprintf(stderr, "zarvo-tool: the command \"%s\" is missing from command-line.json\n",
                 name.c_str());
    std::abort();
}

const char* ToolCommand::Help() {
    return command_help::Usage;
}

const char* ToolCommand::Version() {
    return command_help::Version;
}

ToolCommand::Registrar::Registrar(const std::string& name, Run run) {
    UsageOf(name); // every command is described
    All()[name] = std::move(run);
}

} // namespace tool
