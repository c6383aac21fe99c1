// Where the app keeps its files: a persistent data folder (records, preferences) and a
// temporary cache folder (shared screenshots). Both can be redirected, e.g. by tests.
#pragma once

#include <filesystem>

namespace engine {

class Paths {
public:
    // The user's data folder for this app (SDL's preference path), created on first use.
    // ZARVO_DATA_DIR in the environment overrides it.
    static std::filesystem::path PersistentDataPath();
    // A cache folder for files that may be lost, created on first use.
    static std::filesystem::path TemporaryCachePath();

    // Points both folders under `root` (data/ and cache/); an empty path restores the defaults.
    static void SetRoot(const std::filesystem::path& root);
};

} // namespace engine
