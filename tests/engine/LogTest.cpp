/*
 * Checks that the static log keeps exact text with its level and in order. The lines outlive a
 * single test, so Clear comes first, and echo is switched off only for the duration.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, KeepsExactLinesWithTheirLevel) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Log::Info("Authorization completed");
    engine::Log::Error("Request failed: timeout");

    const auto lines = engine::Log::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::Log::Level::Info);
    EXPECT_EQ(lines[1].text, "Request failed: timeout");
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error, "Request failed: timeout"));
    EXPECT_FALSE(engine::Log::Contains(engine::Log::Level::Info, "Request failed: timeout"));
    engine::Log::SetEcho(true);
}

} // namespace
