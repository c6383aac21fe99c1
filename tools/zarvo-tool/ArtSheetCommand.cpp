// zarvo-tool art-sheet THEME OUT.png: a contact sheet of assets/art/THEME/ (THEME is a theme
// name or "ui" for the shared interface art).
#include "tools/zarvo-tool/ArtSheet.h"
#include "tools/zarvo-tool/ToolCommand.h"

#include <cstdio>
#include <filesystem>

namespace {

int RenderArtSheet(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zarvo-tool art-sheet THEME OUT.png\n");
        return 2;
    }
    const std::filesystem::path folder =
        std::filesystem::path(ZARVO_SOURCE_DIR) / "assets" / "art" / args[0];
    std::string error;
    if (!tool::ArtSheet::Render(folder, args[1], error)) {
        std::fprintf(stderr, "zarvo-tool art-sheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", args[1].c_str());
    return 0;
}

const tool::ToolCommand::Registrar Register("art-sheet", "art-sheet THEME OUT.png", RenderArtSheet);

} // namespace
