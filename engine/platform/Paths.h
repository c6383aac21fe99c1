// Where the app keeps its files, in the user's XDG folders: a persistent data folder
// (records, preferences) in $XDG_DATA_HOME/zarvo and a cache folder (shared screenshots,
// drawn placeholders) in $XDG_CACHE_HOME/zarvo. A run with a folder of its own
// (Engine::Options::dataFolder: tests, simulations) keeps both under it instead.
#pragma once

#include <filesystem>

namespace engine {

class Paths {
  public:
    // The data folder, created on first use: the run's folder's data/, else ZARVO_DATA_DIR if
    // set, else DataFolderIn($XDG_DATA_HOME, default ~/.local/share).
    static std::filesystem::path PersistentDataPath();
    // A cache folder for files that may be lost, created on first use: the run's folder's
    // cache/, else $XDG_CACHE_HOME/zarvo (default ~/.cache/zarvo).
    static std::filesystem::path TemporaryCachePath();

    // The data folder under `dataHome`: dataHome/zarvo. Earlier versions kept their files in
    // dataHome/Zarvo/ZarvoCarJump; the first call moves that folder here, whole, and returns
    // the new one. While it cannot be moved (the new name is taken by a file, or the copy to
    // another file system fails) the earlier folder is returned and left as it was; when both
    // folders exist the new one is used and the earlier one is never touched.
    static std::filesystem::path DataFolderIn(const std::filesystem::path& dataHome);
};

// The current run's own folder; empty without a run or when the run keeps the user's folders.
std::filesystem::path CurrentRunFolder();

} // namespace engine
