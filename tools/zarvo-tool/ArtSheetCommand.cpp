// zarvo-tool art-sheet THEME OUT.png: a contact sheet of the game's art/THEME/ (THEME is a theme
// name or "ui" for the shared interface art).
#include "engine/platform/Assets.h"
#include "tools/zarvo-tool/ArtSheet.h"
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdio>
#include <filesystem>

namespace {

int RenderArtSheet(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zarvo-tool %s\n", tool::ToolCommand::UsageOf("art-sheet"));
        return 2;
    }
    const std::filesystem::path folder = engine::AssetsPath("art/" + args[0]);
    if (const auto made = tool::ArtSheet::Render(folder, args[1]); !made) {
        std::fprintf(stderr, "zarvo-tool art-sheet: %s\n", made.Error().c_str());
        return 1;
    }
    std::printf("wrote %s\n", args[1].c_str());
    return 0;
}

const tool::ToolCommand::Registrar Register("art-sheet", RenderArtSheet);

} // namespace
