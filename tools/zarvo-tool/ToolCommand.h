// The sub-commands of zarvo-tool. Each command lives in a file of its own and registers
// itself with a static ToolCommand::Registrar, so adding one touches no other file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tool {

class ToolCommand {
public:
    // Arguments after the command's name; returns the process exit status.
    using Run = std::function<int(const std::vector<std::string>& args)>;

    struct Entry {
        std::string usage;
        Run run;
    };

    static std::map<std::string, Entry>& All();

    struct Registrar {
        Registrar(const std::string& name, std::string usage, Run run);
    };
};

} // namespace tool
