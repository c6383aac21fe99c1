#include "engine/ui/ScrollAxis.h"

#include <gtest/gtest.h>

namespace {

using engine::ScrollAxis;

constexpr float Frame = 1.0f / 60.0f;

// A 300-unit viewport over a strip of four 300-unit pages.
class ScrollAxisTest : public ::testing::Test {
  protected:
    void SetUp() override { axis.SetGeometry({0, 300, 0, 1200, 0}); }

    // Drags by `perFrame` units each frame for `frames` frames, measuring as the UI does.
    void DragFrames(float start, float perFrame, int frames) {
        axis.BeginDrag(start);
        float pointer = start;
        for (int i = 0; i < frames; ++i) {
            pointer += perFrame;
            axis.Drag(pointer);
            axis.Tick(Frame);
        }
    }

    ScrollAxis axis;
};

TEST_F(ScrollAxisTest, VelocityWhileDraggingFollowsThePointer) {
    DragFrames(0, -5, 30); // 300 units per second to the left
    EXPECT_NEAR(axis.Position(), -150, 1e-3);
    EXPECT_NEAR(axis.Velocity(), -300, 300 * 0.01);
    axis.EndDrag();
    EXPECT_NEAR(axis.Velocity(), -300, 300 * 0.01) << "release keeps the drag velocity";

    // A slow drag measures a slow velocity: below the quick-swipe figures menus use.
    axis.SetPosition(0);
    DragFrames(0, -1, 60);
    EXPECT_NEAR(axis.Velocity(), -60, 1);
}

TEST_F(ScrollAxisTest, InertiaGlidesOnAndComesToRest) {
    DragFrames(0, -5, 30);
    axis.EndDrag();
    const float released = axis.Position();
    axis.Tick(Frame);
    EXPECT_LT(axis.Position(), released);
    EXPECT_GT(axis.Velocity(), -300);
    for (int i = 0; i < 600; ++i) {
        axis.Tick(Frame);
    }
    EXPECT_EQ(axis.Velocity(), 0.0f);
    // Gliding at 300/s decaying by 0.135 per second goes about 300 / ln(1/0.135) = 150 more.
    EXPECT_NEAR(axis.Position(), released - 150, 15);
}

TEST_F(ScrollAxisTest, ElasticPullPastTheEndResistsAndSpringsBack) {
    DragFrames(0, 5, 20); // 100 units past the start
    EXPECT_GT(axis.Position(), 0);
    EXPECT_LT(axis.Position(), 100) << "content must lag behind the pointer past the end";
    axis.EndDrag();
    for (int i = 0; i < 120; ++i) {
        axis.Tick(Frame);
    }
    EXPECT_NEAR(axis.Position(), 0, 0.01);
    EXPECT_EQ(axis.Velocity(), 0.0f);
}

TEST_F(ScrollAxisTest, ClampedNeverLeavesTheRange) {
    axis.settings.movement = ScrollAxis::Movement::Clamped;
    DragFrames(0, -20, 60); // far beyond the last page
    EXPECT_FLOAT_EQ(axis.Position(), -900);
    axis.EndDrag();
    axis.Tick(Frame);
    EXPECT_FLOAT_EQ(axis.Position(), -900);
}

TEST_F(ScrollAxisTest, NormalizedPositionMapsTheScrollRange) {
    axis.SetNormalizedPosition(1.0f / 3.0f);
    EXPECT_NEAR(axis.Position(), -300, 1e-3);
    EXPECT_NEAR(axis.NormalizedPosition(), 1.0f / 3.0f, 1e-6);
    axis.SetPosition(-900);
    EXPECT_NEAR(axis.NormalizedPosition(), 1.0f, 1e-6);

    // A content that fits the view has nothing to scroll.
    axis.SetGeometry({0, 300, 0, 200, 0});
    axis.SetPosition(0);
    EXPECT_EQ(axis.NormalizedPosition(), 0.0f);
    EXPECT_EQ(axis.OutOfBounds(0), 0.0f);
    EXPECT_NEAR(axis.OutOfBounds(50), -50, 1e-3);
}

} // namespace
