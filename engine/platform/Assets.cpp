/*
 * Locates the content folder by trying the environment override, then the installed data folder
 * beside the executable, then the source tree. Both lookups are cached in function statics, so
 * changing the variable after the first AssetsPath call has no effect.
 */
#include "engine/platform/Assets.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {
namespace {

std::optional<std::filesystem::path> FindInstalled() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::nullopt;
    }
    // ZARVO_DATA_FROM_BINDIR: the install rules' data folder seen from the binaries' folder.
    const std::filesystem::path folder =
        (std::filesystem::path(base) / ZARVO_DATA_FROM_BINDIR).lexically_normal();
    // SDL allocated the string; the path above already holds its own copy.
    SDL_free(base);
    std::error_code error;
    // With the error code, a missing or unreadable folder counts as not installed instead of
    // throwing.
    if (std::filesystem::is_directory(folder / "assets", error)) {
        return folder;
    }
    return std::nullopt;
}

std::filesystem::path FindRoot() {
    if (const char* env = std::getenv("ZARVO_ASSETS_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    if (const auto installed = InstalledDataFolder()) {
        return *installed / "assets";
    }
    return std::filesystem::path(ZARVO_SOURCE_DIR) / "assets";
}

} // namespace

std::filesystem::path AssetsPath(std::string_view relative) {
    static const std::filesystem::path root = FindRoot();
    return root / relative;
}

std::optional<std::filesystem::path> InstalledDataFolder() {
    static const std::optional<std::filesystem::path> folder = FindInstalled();
    return folder;
}

} // namespace engine
