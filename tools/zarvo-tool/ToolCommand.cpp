#include "tools/zarvo-tool/ToolCommand.h"

namespace tool {

std::map<std::string, ToolCommand::Entry>& ToolCommand::All() {
    static std::map<std::string, Entry> commands;
    return commands;
}

ToolCommand::Registrar::Registrar(const std::string& name, std::string usage, Run run) {
    All()[name] = Entry{std::move(usage), std::move(run)};
}

} // namespace tool
