// The kept leaderboards: never older than this process's own last report that could change
// them, and never older than their age limit.
#include <gtest/gtest.h>

#include "server/LeaderboardCache.h"

using server::LeaderboardCache;

namespace {

// A board of `places` entries whose last place has `lastPoints`.
struct Board {
    std::size_t places;
    std::int32_t lastPoints;
};

void Store(LeaderboardCache& cache, const char* platform, Board board, std::int64_t nowMs,
           std::uint64_t version) {
    cache.Store(
        platform,
        std::make_shared<const Utils::NetworkinManager::NetworkBeans::LeaderboardResponse>(),
        board.places, board.lastPoints, nowMs, version);
}

// A cache of boards of two places, holding a full "web" board read at 0 ms.
struct KeptBoard : ::testing::Test {
    KeptBoard() {
        std::uint64_t version = 0;
        EXPECT_EQ(cache.Find("web", 0, version), nullptr);
        Store(cache, "web", {2, 300}, 0, version);
    }
    bool Kept(std::int64_t nowMs = 10) {
        std::uint64_t version = 0;
        return cache.Find("web", nowMs, version) != nullptr;
    }
    LeaderboardCache cache{1000, 2};
};

TEST_F(KeptBoard, IsAnsweredUntilItsAgeLimit) {
    EXPECT_TRUE(Kept(999));
    EXPECT_FALSE(Kept(1000));
    EXPECT_FALSE(Kept(-5)) << "a clock that went back does not keep it forever";
}

TEST_F(KeptBoard, AResultThatCouldEnterItDropsIt) {
    const struct {
        const char* platform;
        std::int32_t points;
        bool kept;
    } cases[] = {
        {"web", 299, true},     // below the last place of a full board
        {"mobile", 9999, true}, // another platform's board
        {"web", 300, false},    // a tie with the last place: may be ranked by time
        {"web", 501, false},
    };
    for (const auto& c : cases) {
        cache.ResultReported(c.platform, c.points);
        EXPECT_EQ(Kept(), c.kept) << c.platform << " " << c.points;
    }
}

TEST_F(KeptBoard, IsReadAgainByOneCallerOnceHalfItsAgeHasPassed) {
    EXPECT_FALSE(cache.ClaimRefresh("web", 499));
    EXPECT_TRUE(cache.ClaimRefresh("web", 500));
    EXPECT_FALSE(cache.ClaimRefresh("web", 600)) << "one caller reads it, not everyone";
    EXPECT_TRUE(Kept(600)) << "the others go on getting it meanwhile";
    EXPECT_FALSE(cache.ClaimRefresh("mobile", 600)) << "nothing kept: whoever misses reads it";

    std::uint64_t version = 0;
    cache.Find("web", 600, version);
    Store(cache, "web", {2, 300}, 600, version);
    EXPECT_FALSE(cache.ClaimRefresh("web", 1099));
    EXPECT_TRUE(cache.ClaimRefresh("web", 1100)) << "the board read again is due in its turn";
}

TEST(LeaderboardCache, ABoardNotYetFullIsDroppedByAnyResult) {
    LeaderboardCache cache(1000, 2);
    std::uint64_t version = 0;
    cache.Find("web", 0, version);
    Store(cache, "web", {1, 500}, 0, version);
    cache.ResultReported("web", 1);
    EXPECT_EQ(cache.Find("web", 1, version), nullptr);
}

TEST(LeaderboardCache, ABoardReadBeforeAReportIsNotKept) {
    LeaderboardCache cache(1000, 2);
    std::uint64_t version = 0;
    cache.Find("web", 0, version);             // a reader misses and goes to the database...
    cache.ResultReported("web", 700);          // ...while a report commits...
    Store(cache, "web", {2, 300}, 0, version); // ...then it is back
    EXPECT_EQ(cache.Find("web", 1, version), nullptr) << "it may not hold the new result";
}

TEST(LeaderboardCache, AnAgeLimitOfZeroKeepsNothing) {
    LeaderboardCache cache(0, 2);
    std::uint64_t version = 0;
    Store(cache, "web", {1, 500}, 0, version);
    EXPECT_EQ(cache.Find("web", 0, version), nullptr);
}

} // namespace
