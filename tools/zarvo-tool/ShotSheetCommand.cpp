// zarvo-tool shot-sheet OUT.png COLUMNS SHOT.png...: the screenshots in a grid, COLUMNS to a
// row, each captioned with its file name.
#include "tools/zarvo-tool/ShotSheet.h"
#include "tools/zarvo-tool/ToolCommand.h"

#include <charconv>
#include <cstdio>

namespace {

int RenderShotSheet(const std::vector<std::string>& args) {
    int columns = 0;
    const auto parsed =
        args.size() >= 3 ? std::from_chars(args[1].data(), args[1].data() + args[1].size(), columns)
                         : std::from_chars_result{nullptr, std::errc::invalid_argument};
    if (args.size() < 3 || parsed.ec != std::errc{} || columns < 1) {
        std::fprintf(stderr, "usage: zarvo-tool %s\n", tool::ToolCommand::UsageOf("shot-sheet"));
        return 2;
    }
    const std::vector<std::filesystem::path> shots(args.begin() + 2, args.end());
    if (const auto made = tool::ShotSheet::Render(shots, columns, args[0]); !made) {
        std::fprintf(stderr, "zarvo-tool shot-sheet: %s\n", made.Error().c_str());
        return 1;
    }
    std::printf("wrote %s\n", args[0].c_str());
    return 0;
}

const tool::ToolCommand::Registrar Register("shot-sheet", RenderShotSheet);

} // namespace
