#include "engine/platform/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path& RootOverride() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path Ensure(std::filesystem::path path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
}

std::filesystem::path DefaultDataPath() {
    if (const char* env = std::getenv("ZARVO_DATA_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    char* pref = SDL_GetPrefPath("Zarvo", "ZarvoCarJump");
    if (pref == nullptr) {
        return std::filesystem::temp_directory_path() / "zarvo-data";
    }
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
}

} // namespace

std::filesystem::path Paths::PersistentDataPath() {
    if (!RootOverride().empty()) {
        return Ensure(RootOverride() / "data");
    }
    return Ensure(DefaultDataPath());
}

std::filesystem::path Paths::TemporaryCachePath() {
    if (!RootOverride().empty()) {
        return Ensure(RootOverride() / "cache");
    }
    return Ensure(std::filesystem::temp_directory_path() / "zarvo-cache");
}

void Paths::SetRoot(const std::filesystem::path& root) {
    RootOverride() = root;
}

} // namespace engine
