/*
 * Keeps the boards in the current run's locals, keyed by platform name. Find does not add an entry
 * for an unknown platform, and its pointer leads into the map, where a later Store for that
 * platform replaces the contents.
 */
#include "game/Utils/LeaderboardCache.h"

#include "engine/core/Engine.h"

#include <map>

namespace Utils {
namespace {

struct KeptBoards {
    std::map<std::string, LeaderboardCache::Entries> byPlatform;
};

std::map<std::string, LeaderboardCache::Entries>& Boards() {
    return engine::Engine::Current().Locals().Get<KeptBoards>().byPlatform;
}

} // namespace

void LeaderboardCache::Store(const std::string& platform, Entries entries) {
    Boards()[platform] = std::move(entries);
}

const LeaderboardCache::Entries* LeaderboardCache::Find(const std::string& platform) {
    const auto found = Boards().find(platform);
    return found != Boards().end() ? &found->second : nullptr;
}

} // namespace Utils
