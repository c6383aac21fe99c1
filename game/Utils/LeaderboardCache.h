// The last leaderboard each board's fetch returned, kept for the rest of the run (a new run
// starts without): the menu's leaderboard screen and the game both fill it, and the game's
// rival marks read it, so a game fetches the board only when nothing has been fetched yet.
#pragma once

#include <string>
#include <vector>

#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardData.h"

namespace Utils {

class LeaderboardCache {
  public:
    using Entries = std::vector<NetworkinManager::NetworkBeans::LeaderboardData>;

    static void Store(const std::string& platform, Entries entries);
    // The board last stored for `platform` ("mobile" or "web"), or nullptr.
    static const Entries* Find(const std::string& platform);
};

} // namespace Utils
