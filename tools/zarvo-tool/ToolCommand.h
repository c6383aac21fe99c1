// The sub-commands of zarvo-tool. Each command lives in a file of its own and registers
// itself with a static ToolCommand::Registrar; its usage line comes from the tool's
// command-line description (tools/zarvo-tool/command-line.json), which also makes --help and
// the man page.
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

    static std::map<std::string, Run>& All();
    // The usage line of a described command ("sim [--seed N] ..."); a command missing from
    // the description stops the tool at start-up, so none goes undocumented.
    static const char* UsageOf(const std::string& name);
    // The tool's synopsis, its commands and flags, for --help and mistakes.
    static const char* Help();
    // "zarvo-tool VERSION (git REVISION)" and a newline.
    static const char* Version();

    struct Registrar {
        Registrar(const std::string& name, Run run);
    };
};

} // namespace tool
