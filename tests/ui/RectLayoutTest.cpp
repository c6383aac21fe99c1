/*
 * Checks the plain arithmetic behind UI rectangles, with no canvas or frames involved. Place turns
 * anchors, pivot, size and offset into a rectangle inside a parent, and SizeDeltaFor does the
 * reverse for the size. ScaleFactor compares a screen with a reference size, and the UiRect test
 * settles which rectangle owns a shared edge.
 */
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace {

using engine::RectLayout;
using engine::RectPlacement;
using engine::UiRect;
using engine::Vector2;

struct PlaceCase {
    const char* name;
    // The pairs are, in order, the lower anchor, the upper anchor, the pivot, the size added to
    // the anchored span, and the offset. For the insets case the width is 400 - 20 = 380, centred
    // on x = 300, so it starts at 110.
    RectPlacement placement;
    Vector2 scale;
    UiRect expected;
};

TEST(RectLayout, PlacesInsideTheParent) {
    const UiRect parent{100, 50, 400, 200};
    const PlaceCase cases[] = {
        {"centred point anchor",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {}},
         {1, 1},
         {280, 140, 40, 20}},
        {"stretch with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {}},
         {1, 1},
         {110, 70, 380, 160}},
        {"top-left corner, pivot top-left, moved in",
         {{0, 1}, {0, 1}, {0, 1}, {60, 30}, {10, -5}},
         {1, 1},
         {110, 215, 60, 30}},
        {"stretched row at the bottom",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 8}},
         {1, 1},
         {100, 58, 400, 30}},
        {"scaled about a right pivot",
         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {100, 40}, {}},
         {0.5f, 2},
         {450, 110, 50, 80}},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(RectLayout::Place(parent, c.placement, c.scale), c.expected) << c.name;
    }
}

TEST(RectLayout, SizeDeltaForGivesTheWantedSizeWithAnyAnchors) {
    const UiRect parent{0, 0, 300, 600};
    RectPlacement p{{0.2f, 0}, {0.8f, 1}, {0, 0}, {}, {}};
    // The anchors span 0.6 * 300 = 180 by 600, so the deltas must come out at -30 and -100.
    p.sizeDelta = RectLayout::SizeDeltaFor(parent, p, {150, 500});
    const UiRect placed = RectLayout::Place(parent, p);
    EXPECT_FLOAT_EQ(placed.width, 150);
    EXPECT_FLOAT_EQ(placed.height, 500);
}

TEST(RectLayout, ScaleFactorBlendsWidthAndHeight) {
    struct Case {
        Vector2 screen;
        // 0 takes the width's ratio alone and 1 the height's. A screen with no width must still
        // give a usable factor of 1.
        float match;
        float expected;
    };
    const Vector2 reference{540, 960};
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 2.0f},
        {{1080, 960}, 0.0f, 2.0f},
        {{1080, 960}, 1.0f, 1.0f},
        // Halfway on the log scale: the geometric mean of 2 and 0.5.
        {{1080, 480}, 0.5f, 1.0f},
        {{0, 960}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RectLayout::ScaleFactor(c.screen, reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(UiRect, EdgesBelongToOneSideOnly) {
    const UiRect left{0, 0, 10, 10};
    const UiRect right{10, 0, 10, 10};
    EXPECT_TRUE(left.Contains({0, 0}));
    EXPECT_FALSE(left.Contains({10, 5}));
    EXPECT_TRUE(right.Contains({10, 5}));
    // Rectangles that merely touch intersect in zero width, in line with the right edge being
    // excluded.
    EXPECT_EQ(UiRect::Intersect(left, right).width, 0.0f);
    EXPECT_EQ(UiRect::Intersect({0, 0, 10, 10}, {5, -5, 10, 10}), (UiRect{5, 0, 5, 5}));
}

} // namespace
