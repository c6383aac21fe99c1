// The preferences store: integers and texts per key, kept in prefs.json in the persistent data
// folder. Every change is written through at once (atomically), so nothing set is lost when
// the app is killed. A key holds one kind of value; reading it as the other kind gives the
// default.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Forgets the values in memory; the next call reads the file again.
    static void Reload();
};

} // namespace engine
