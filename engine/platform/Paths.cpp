#include "engine/platform/Paths.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* AppFolder = "zarvo";

fs::path Ensure(fs::path path) {
    std::error_code error;
    fs::create_directories(path, error);
    return path;
}

// An XDG base folder: the variable when it holds an absolute path, else HOME/fallback.
std::optional<fs::path> XdgFolder(const char* variable, const char* fallback) {
    if (const char* env = std::getenv(variable); env != nullptr && fs::path(env).is_absolute()) {
        return fs::path(env);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / fallback;
    }
    return std::nullopt;
}

// The earlier folder, copied to a staging folder and then renamed into place, for when the
// two lie on different file systems. False (and nothing changed) when that fails.
bool CopyAcross(const fs::path& earlier, const fs::path& folder, std::error_code& error) {
    const fs::path staging = folder.parent_path() / ".zarvo.moving";
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    fs::copy(earlier, staging, fs::copy_options::recursive, error);
    if (!error) {
        fs::rename(staging, folder, error);
    }
    if (error) {
        fs::remove_all(staging, ignored);
        return false;
    }
    fs::remove_all(earlier, ignored);
    return true;
}

} // namespace

fs::path Paths::DataFolderIn(const fs::path& dataHome) {
    const fs::path folder = dataHome / AppFolder;
    const fs::path earlier = dataHome / "Zarvo" / "ZarvoCarJump";
    std::error_code error;
    if (fs::is_directory(folder, error) || !fs::is_directory(earlier, error)) {
        return Ensure(folder);
    }
    if (fs::exists(folder, error)) {
        Log::Error("Paths: cannot move " + earlier.string() + " to " + folder.string() +
                   ", which is not a folder; the data stays in the earlier folder");
        return earlier;
    }
    fs::rename(earlier, folder, error);
    if (error && !CopyAcross(earlier, folder, error)) {
        Log::Error("Paths: cannot move " + earlier.string() + " to " + folder.string() + " (" +
                   error.message() + "); the data stays in the earlier folder");
        return earlier;
    }
    std::error_code ignored;
    fs::remove(earlier.parent_path(), ignored); // only when nothing else is left in it
    Log::Info("Paths: moved the data of " + earlier.string() + " to " + folder.string());
    return folder;
}

fs::path Paths::PersistentDataPath() {
    if (const fs::path root = CurrentRunFolder(); !root.empty()) {
        return Ensure(root / "data");
    }
    if (const char* env = std::getenv("ZARVO_DATA_DIR"); env != nullptr && *env != '\0') {
        return Ensure(env);
    }
    // Worked out once per data home: the first call may move the earlier folder.
    static fs::path lastHome;
    static fs::path lastFolder;
    const auto home = XdgFolder("XDG_DATA_HOME", ".local/share");
    if (!home) {
        return Ensure(fs::temp_directory_path() / "zarvo-data");
    }
    if (*home != lastHome || lastFolder.empty()) {
        lastFolder = DataFolderIn(*home);
        lastHome = *home;
    }
    return Ensure(lastFolder);
}

fs::path Paths::TemporaryCachePath() {
    if (const fs::path root = CurrentRunFolder(); !root.empty()) {
        return Ensure(root / "cache");
    }
    const auto home = XdgFolder("XDG_CACHE_HOME", ".cache");
    return Ensure(home ? *home / AppFolder : fs::temp_directory_path() / "zarvo-cache");
}

} // namespace engine
