#include "game/Utils/LeaderboardCache.h"

#include <map>

namespace Utils {
namespace {

std::map<std::string, LeaderboardCache::Entries>& Boards() {
    static std::map<std::string, LeaderboardCache::Entries> boards;
    return boards;
}

} // namespace

void LeaderboardCache::Store(const std::string& platform, Entries entries) {
    Boards()[platform] = std::move(entries);
}

const LeaderboardCache::Entries* LeaderboardCache::Find(const std::string& platform) {
    const auto found = Boards().find(platform);
    return found != Boards().end() ? &found->second : nullptr;
}

void LeaderboardCache::Reset() {
    Boards().clear();
}

} // namespace Utils
