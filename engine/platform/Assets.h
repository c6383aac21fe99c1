// Where the app's installed files are. An installed binary finds them from its own folder
// (<prefix>/games/zarvo finds <prefix>/share/zarvo/); a binary in its build tree uses the
// source tree's. ZARVO_ASSETS_DIR overrides the content folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The absolute path of a content file given relative to the assets folder
// ("art/Pies/car_up.svg"): ZARVO_ASSETS_DIR if set, else the installed assets/ (see
// InstalledDataFolder), else the source tree's assets/.
std::filesystem::path AssetsPath(std::string_view relative);

// <prefix>/share/zarvo when this binary runs from an install (the folder exists at the
// place the install rules put it, relative to the executable); nullopt in a build tree.
std::optional<std::filesystem::path> InstalledDataFolder();

} // namespace engine
