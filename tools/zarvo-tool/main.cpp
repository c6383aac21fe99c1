// zarvo-tool: developer commands (record files, headless simulation, ...).
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zarvo-tool --version\n");
    for (const auto& [name, entry] : tool::ToolCommand::All()) {
        std::fprintf(stderr, "       zarvo-tool %s\n", entry.usage.c_str());
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string name = argv[1];
    if (name == "--version") {
        std::printf("zarvo-tool %s\n", ZARVO_VERSION);
        return 0;
    }
    const auto& commands = tool::ToolCommand::All();
    const auto found = commands.find(name);
    if (found == commands.end()) {
        return Usage();
    }
    return found->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
