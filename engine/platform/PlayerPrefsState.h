// One run's preferences as read from its data folder, kept by its engine: what PlayerPrefs
// reads and writes through. Empty until first used, and read again when the folder moves.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace engine {

struct PlayerPrefsState {
    struct Store {
        std::filesystem::path file;
        nlohmann::json values = nlohmann::json::object();
    };
    std::optional<Store> loaded;
};

// The current run's preferences (there must be one).
PlayerPrefsState& CurrentPlayerPrefs();

} // namespace engine
