// Where the game's content files are: ZARVO_ASSETS_DIR if set, else an assets/ folder next to
// the executable, else the source tree's assets/.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The absolute path of a file given relative to the assets folder ("art/Pies/car_up.svg").
std::filesystem::path AssetsPath(std::string_view relative);

} // namespace engine
