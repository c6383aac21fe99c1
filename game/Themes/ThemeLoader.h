// Reads a theme's authored content (assets/themes/<Theme>.json) into ThemeData, checking
// everything the template builder relies on. Loading never throws: a bad file gives a
// one-line reason naming the file and the field.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "game/Themes/AvailableSkins.h"
#include "game/Themes/ThemeData.h"

namespace Themes {

class ThemeLoader {
  public:
    // Theme files are refused above this size without parsing.
    static constexpr std::size_t MaxFileBytes = 1 << 20;

    // The theme file of `skin`, relative to the assets folder: "themes/Pies.json".
    static std::string ThemeFile(AvailableSkins skin);

    // `source` names the text in error messages.
    static base::Result<ThemeData> Parse(std::string_view text, std::string_view source);
    static base::Result<ThemeData> LoadFile(const std::filesystem::path& path);

    // Every art and sound file the theme names, each once, in order of first mention.
    static std::vector<std::string> ReferencedFiles(const ThemeData& theme);
};

} // namespace Themes
