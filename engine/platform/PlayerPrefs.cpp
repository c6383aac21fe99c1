/*
 * Holds the preferences as one JSON object in memory and mirrors it to disk. Reads go through
 * Find, changes through Put, DeleteKey or DeleteAll; these all start at Current, which works out
 * the file's path anew on each call and loads the object when none is held or the path has
 * changed. The store belongs to the current run, so there must be a run before any of this is
 * called, Reload included. A change rewrites the whole file.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefsState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

namespace engine {
namespace {

constexpr const char* FileName = "prefs.json";

using Store = PlayerPrefsState::Store;

std::optional<Store>& Loaded() {
    return CurrentPlayerPrefs().loaded;
}

// Unsigned values are tested first because nlohmann counts them as integers too, and reading a
// huge one as signed would wrap: 18446744073709551615 would turn into -1 and pass. A value such as
// 3000000000 fails against 2147483647, and 1.0 fails because it is a float.
bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    }
    return value.is_number_integer() &&
           value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
}

// A file that is not a JSON object of numbers and texts is kept aside, never overwritten.
void SetAsideUnreadable(const std::filesystem::path& file, const std::string& why) {
    const std::filesystem::path aside = file.string() + ".unreadable";
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    Log::Error("PlayerPrefs: " + file.string() + " is unreadable (" + why + "); moved to " +
               aside.string() + ", starting empty");
}

nlohmann::json ReadValues(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) {
        return nlohmann::json::object();
    }
    const base::Result<std::string> bytes = AtomicFile::Read(file);
    if (!bytes) {
        return nlohmann::json::object();
    }
    // With exceptions off, broken text gives a discarded value. That is not an object, so it ends
    // in the same branch as valid JSON holding, say, an array.
    nlohmann::json values = nlohmann::json::parse(*bytes, nullptr, false);
    if (!values.is_object()) {
        SetAsideUnreadable(file, "not a JSON object");
        return nlohmann::json::object();
    }
    // One bad entry condemns the file: {"a": 1, "b": 2.5} is set aside whole and "a" is not kept.
    for (const auto& [key, value] : values.items()) {
        if (!FitsInt(value) && !value.is_string()) {
            SetAsideUnreadable(file, "key \"" + key + "\" is neither an integer nor a text");
            return nlohmann::json::object();
        }
    }
    return values;
}

// The store for the current data folder, loaded on first use and again when the folder moves.
Store& Current() {
    const std::filesystem::path file = Paths::PersistentDataPath() / FileName;
    std::optional<Store>& store = Loaded();
    if (!store || store->file != file) {
        store = Store{file, ReadValues(file)};
    }
    return *store;
}

// A failed write is logged; the next change writes everything again.
void WriteStore(const Store& store) {
    if (const auto written = AtomicFile::Write(store.file, store.values.dump(2)); !written) {
        Log::Error("PlayerPrefs: " + written.Error());
    }
}

// The pointer leads into the held store, so use it before the next change or reload. Looking up
// with find leaves an absent key absent, where operator[] would add it.
const nlohmann::json* Find(std::string_view key) {
    const Store& store = Current();
    const auto found = store.values.find(key);
    return found == store.values.end() ? nullptr : &*found;
}

void Put(std::string_view key, nlohmann::json value) {
    Store& store = Current();
    // Replaces a value of either kind: after SetInt and then SetString on one key, GetInt gives
    // its default.
    store.values[std::string(key)] = std::move(value);
    WriteStore(store);
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) {
        return defaultValue;
    }
    // Cannot cut the number short: ReadValues lets through integers that fit an int, and SetInt
    // stores an int.
    return value->get<int>();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Put(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_string()) {
        return std::string(defaultValue);
    }
    return value->get<std::string>();
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Current();
    // Deleting an absent key costs no write.
    if (store.values.erase(std::string(key)) > 0) {
        WriteStore(store);
    }
}

void PlayerPrefs::DeleteAll() {
    Store& store = Current();
    store.values = nlohmann::json::object();
    WriteStore(store);
}

void PlayerPrefs::Reload() {
    Loaded().reset();
}

} // namespace engine
