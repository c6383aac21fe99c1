/*
 * Keeps one board per platform under a single mutex, together with a version that ties a database
 * read to the reports made during it. A caller that misses in Find() reads the database without
 * the lock and hands the version back to Store().
 */
#include "server/LeaderboardCache.h"

namespace server {

LeaderboardCache::LeaderboardCache(std::int64_t maxAgeMs, int size)
    : m_MaxAgeMs(maxAgeMs), m_Size(static_cast<std::size_t>(size)) {}

LeaderboardCache::Board LeaderboardCache::Find(std::string_view platform, std::int64_t nowMs,
                                               std::uint64_t& version) {
    std::lock_guard lock(m_Mutex);
    version = m_Version;
    const auto kept = m_Boards.find(platform);
    // A clock that stepped back also counts as a miss, since the board's age is then unknown.
    if (kept == m_Boards.end() || nowMs - kept->second.readMs >= m_MaxAgeMs ||
        nowMs < kept->second.readMs) {
        return nullptr;
    }
    return kept->second.board;
}

void LeaderboardCache::Store(std::string_view platform, Board board, std::size_t places,
                             std::int32_t lastPoints, std::int64_t nowMs, std::uint64_t version) {
    if (m_MaxAgeMs <= 0) {
        return;
    }
    std::lock_guard lock(m_Mutex);
    if (version != m_Version) {
        return; // read before a report that may have changed it
    }
    m_Boards.insert_or_assign(std::string(platform),
                              Kept{std::move(board), places, lastPoints, nowMs});
}

void LeaderboardCache::ResultReported(std::string_view platform, std::int32_t points) {
    std::lock_guard lock(m_Mutex);
    const auto kept = m_Boards.find(platform);
    if (kept != m_Boards.end()) {
        const Kept& board = kept->second;
        // With a full board ending at 500 points, 499 changes nothing, but 500 drops the board
        // because a tie may reorder it.
        if (board.places >= m_Size && board.places > 0 && points < board.lastPoints) {
            return; // below the last place of a full board: the board stays as it is
        }
        m_Boards.erase(kept);
    }
    // Counted even when no board is kept, because a database read may be under way.
    ++m_Version;
}

bool LeaderboardCache::ClaimRefresh(std::string_view platform, std::int64_t nowMs) {
    std::lock_guard lock(m_Mutex);
    const auto kept = m_Boards.find(platform);
    if (kept == m_Boards.end() || kept->second.refreshing ||
        nowMs - kept->second.readMs < m_MaxAgeMs / 2) {
        return false;
    }
    // Store() clears this by replacing the whole entry.
    kept->second.refreshing = true;
    return true;
}

} // namespace server
