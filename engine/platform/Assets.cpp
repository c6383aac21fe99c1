#include "engine/platform/Assets.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {
namespace {

std::filesystem::path FindRoot() {
    if (const char* env = std::getenv("ZARVO_ASSETS_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        std::filesystem::path beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
        if (std::filesystem::is_directory(beside)) {
            return beside;
        }
    }
    return std::filesystem::path(ZARVO_SOURCE_DIR) / "assets";
}

} // namespace

std::filesystem::path AssetsPath(std::string_view relative) {
    static const std::filesystem::path root = FindRoot();
    return root / relative;
}

} // namespace engine
