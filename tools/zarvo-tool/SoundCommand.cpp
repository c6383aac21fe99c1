// zarvo-tool sound render FOLDER: renders every game sound into FOLDER (the build runs it
// for assets/audio/).
#include "ToolCommand.h"
#include "tools/soundbank/SoundCatalog.h"

#include <cstdio>

namespace {

int RenderSounds(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0] != "render") {
        std::fprintf(stderr, "usage: zarvo-tool sound render FOLDER\n");
        return 2;
    }
    std::string error;
    int count = 0;
    const bool ok = soundbank::SoundCatalog::RenderAll(
        args[1], [&count](const std::string&) { ++count; }, error);
    if (!ok) {
        std::fprintf(stderr, "zarvo-tool sound: %s\n", error.c_str());
        return 1;
    }
    std::printf("rendered %d sounds into %s\n", count, args[1].c_str());
    return 0;
}

const tool::ToolCommand::Registrar Register("sound", "sound render FOLDER", RenderSounds);

} // namespace
