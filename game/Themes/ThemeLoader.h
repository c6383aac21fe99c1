// Reads a theme's authored content (assets/themes/<Theme>.json) into ThemeData, checking
// everything the template builder relies on. Loading never throws: a bad file gives a
// one-line reason naming the file and the field.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Themes/AvailableSkins.h"
#include "game/Themes/ThemeData.h"

namespace Themes {

struct ThemeLoadResult {
    std::optional<ThemeData> theme; // set exactly when loading succeeded
    std::string error;              // empty on success

    explicit operator bool() const { return theme.has_value(); }
};

class ThemeLoader {
  public:
    // Theme files are refused above this size without parsing.
    static constexpr std::size_t MaxFileBytes = 1 << 20;

    // The theme file of `skin`, relative to the assets folder: "themes/Pies.json".
    static std::string ThemeFile(AvailableSkins skin);

    // `source` names the text in error messages.
    static ThemeLoadResult Parse(std::string_view text, std::string_view source);
    static ThemeLoadResult LoadFile(const std::filesystem::path& path);

    // Every art and sound file the theme names, each once, in order of first mention.
    static std::vector<std::string> ReferencedFiles(const ThemeData& theme);
};

} // namespace Themes
