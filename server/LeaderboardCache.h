// The leaderboards read in the last moments, so that many players opening the leaderboard
// cost one database query rather than one each. A board is kept for at most `maxAgeMs`. A
// result reported through this process that could enter a kept board drops it at once, so
// this process never answers with a board older than its own last report; results that
// other instances on the same database report appear within `maxAgeMs`. Once a board is half
// that old, one caller is asked to read it again while the others go on getting it, so a
// board in steady demand is replaced before it runs out and its readers never all miss.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"

namespace server {

class LeaderboardCache {
  public:
    // The answer of a getLeaderboard call, shared by every caller it is given to.
    using Board = std::shared_ptr<const Utils::NetworkinManager::NetworkBeans::LeaderboardResponse>;

    // `size` is the length of a full board; a `maxAgeMs` of 0 keeps nothing.
    LeaderboardCache(std::int64_t maxAgeMs, int size);

    // The kept board of the platform, or null. `version` receives what Store() needs to
    // tell whether a result came in meanwhile.
    Board Find(std::string_view platform, std::int64_t nowMs, std::uint64_t& version);
    // Keeps a board read from the database, unless a result was reported since Find().
    // `places` is its number of entries and `lastPoints` the points of its last place.
    void Store(std::string_view platform, Board board, std::size_t places, std::int32_t lastPoints,
               std::int64_t nowMs, std::uint64_t version);
    // A result of `points` was committed on the platform.
    void ResultReported(std::string_view platform, std::int32_t points);
    // True for one caller once the platform's kept board is half its age limit old: that
    // caller reads the board again and Store()s it. A board that is not kept is read by whoever
    // finds nothing anyway.
    bool ClaimRefresh(std::string_view platform, std::int64_t nowMs);

  private:
    struct Kept {
        Board board;
        std::size_t places = 0;
        std::int32_t lastPoints = 0;
        std::int64_t readMs = 0;
        bool refreshing = false; // a caller is reading it again
    };

    std::int64_t m_MaxAgeMs;
    std::size_t m_Size;
    std::mutex m_Mutex;
    std::map<std::string, Kept, std::less<>> m_Boards;
    std::uint64_t m_Version = 0; // counts the reports that may have changed a board
};

} // namespace server
