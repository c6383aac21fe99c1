/*
 * Drives a horizontal strip of cards with scripted pointer input and checks how far it moves, how
 * fast it is at release and whether it settles. Pointer positions go into the fixture's input, and
 * each Frame lets the UI react to them. The fixture's handlers count card clicks and ended drags
 * and keep the velocity at release, which the tests then read. With four 300-unit cards in a
 * 300-unit view, the content's x runs from 0 at the first card to -900 at the last.
 */
#include "tests/ui/UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollRectTweener.h"

#include <SDL.h>

#include <optional>

namespace {

using engine::ScrollRect;
using engine::Vector2;

// A 300x300 viewport at (120, 400) over a strip of four 300-unit cards, each a button.
class ScrollRectTest : public uitest::UiTest {
  protected:
    ScrollRectTest() {
        engine::GameObject& view = Box("Scroller", *canvasObject, 120, 400, 300, 300);
        view.AddComponent<engine::UiImage>();
        view.AddComponent<engine::RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        tweener = &view.AddComponent<engine::ScrollRectTweener>();
        engine::GameObject& strip = Box("Content", view, 120, 400, 1200, 300);
        scroll->SetContent(strip.GetComponent<engine::RectTransform>());
        for (int i = 0; i < 4; ++i) {
            // Cards are placed in canvas units from the view's left edge, at x = 120, 420, 720 and
            // 1020, so only the first is in view at the start.
            engine::GameObject& card = Box("Card", strip, 120 + 300.0f * i, 400, 300, 300);
            card.AddComponent<engine::UiImage>();
            card.AddComponent<engine::Button>().onClick += [this] { ++clicks; };
        }
        scroll->onEndDrag += [this] {
            ++endDrags;
            // Read inside the event, because inertia goes on changing the velocity once the drag
            // has ended.
            velocityAtEnd = scroll->Velocity();
        };
    }

    // Presses at `from`, moves by `step` each frame for `frames` frames, releases.
    void Drag(Vector2 from, Vector2 step, int frames) {
        // Press, moves and release each get a frame of their own, so a drag takes frames + 2
        // frames in all.
        input.PressPointer(from);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            input.MovePointer(from + step * static_cast<float>(i));
            Frame();
        }
        input.ReleasePointer();
        Frame();
    }

    ScrollRect* scroll;
    engine::ScrollRectTweener* tweener;
    int clicks = 0;
    int endDrags = 0;
    // Empty until a drag has ended, so the tests assert endDrags before they dereference it.
    std::optional<Vector2> velocityAtEnd;
};

TEST_F(ScrollRectTest, QuickAndSlowSwipesReportTheirVelocityAtTheEndOfTheDrag) {
    Drag({350, 550}, {-10, 0}, 15); // 600 units per second to the left
    ASSERT_EQ(endDrags, 1);
    // The bounds are loose around 600, since the reported velocity need not equal the pointer's
    // exact speed.
    EXPECT_LT(velocityAtEnd->x, -450);
    EXPECT_GT(velocityAtEnd->x, -650);
    EXPECT_EQ(velocityAtEnd->y, 0.0f) << "the strip is as tall as the view";
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), 0.0f);

    // Stops the glide left by the first swipe, which would otherwise mix into the slower one.
    scroll->StopMovement();
    Drag({350, 550}, {-2, 0}, 60); // 120 units per second
    ASSERT_EQ(endDrags, 2);
    EXPECT_GT(velocityAtEnd->x, -150);
    EXPECT_LT(velocityAtEnd->x, -60);
    EXPECT_EQ(clicks, 0) << "a drag that starts on a card is no click on it";
}

// A slow device can show a whole swipe in one frame: the strip still follows all of it.
TEST_F(ScrollRectTest, ASwipeMadeWithinOneFrameStillMovesTheStrip) {
    const float before = scroll->Content()->AnchoredPosition().x;
    Drag({350, 550}, {-200, 0}, 1);
    ASSERT_EQ(endDrags, 1);
    // The pointer travels 200 in its single move, and up to 10 of that may be lost.
    EXPECT_LT(scroll->Content()->AnchoredPosition().x, before - 190);
    EXPECT_LT(velocityAtEnd->x, -1000);
}

TEST_F(ScrollRectTest, ReleasedStripGlidesThenRestsAndSpringsBackFromTheEnds) {
    Drag({350, 550}, {-10, 0}, 10);
    const float released = scroll->Content()->AnchoredPosition().x;
    Frames(5);
    EXPECT_LT(scroll->Content()->AnchoredPosition().x, released) << "inertia";
    // Five seconds at 60 frames a second, long enough for the glide to die out to exactly zero.
    Frames(300);
    EXPECT_EQ(scroll->Velocity().x, 0.0f);

    // Pulled to the right past the first card: springs back to the start.
    scroll->SetHorizontalNormalizedPosition(0.0f);
    // Pulls 120 units to the right from the very start, where there is nothing more to show.
    Drag({200, 550}, {10, 0}, 12);
    EXPECT_GT(scroll->Content()->AnchoredPosition().x, 0.0f);
    Frames(120);
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollRectTest, TapOnACardStillClicksIt) {
    // The point lies in the first card, which spans x 120 to 420. With no movement in between, the
    // press stays a click and no drag begins.
    Tap(250, 550);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(endDrags, 0);
}

TEST_F(ScrollRectTest, TweenScrollsToANormalisedPositionAndADragCancelsIt) {
    tweener->ScrollHorizontal(2.0f / 3.0f, 0.3f);
    // 0.3 seconds are 18 frames, so the tween is still running after 10 and done after 20.
    Frames(10);
    EXPECT_TRUE(tweener->IsTweening());
    Frames(10);
    EXPECT_FALSE(tweener->IsTweening());
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 2.0f / 3.0f, 1e-4f);
    // Two thirds of the 900-unit scroll range.
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().x, -600.0f, 0.05f);

    // This tween would need 60 frames. Only about four pass before the check, so it can have
    // stopped only because of the drag.
    tweener->ScrollHorizontal(0.0f, 1.0f);
    Frames(2);
    input.PressPointer({350, 550});
    Frame();
    input.MovePointer({300, 550});
    Frame();
    EXPECT_FALSE(tweener->IsTweening());
    input.ReleasePointer();
    Frame();
}

} // namespace

namespace {

TEST_F(ScrollRectTest, WheelOverASidewaysStripTurnsItAndStopsAtTheEnds) {
    // With vertical scrolling off, the wheel's vertical notches have to move the strip sideways.
    scroll->SetVertical(false);
    // The pointer is put over the strip while the scripted source is still in place, so that the
    // wheel has a target.
    input.MovePointer({250, 550});
    Frame();
    engine::Input::SetSource(nullptr); // real wheel events from here on
    const auto wheel = [this](float notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseY = notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        engine::Input::HandleEvent(event);
        Frame();
    };
    wheel(-1); // turned towards the user: the next cards come in from the right
    EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().x, -scroll->ScrollSensitivity());
    for (int i = 0; i < 40; ++i) {
        wheel(-1);
    }
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f) << "held at the last card";
    wheel(3);
    // Three notches back from the end at -900. Notches spent against the end must not have piled
    // up, or the strip would lag here.
    EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().x,
                    -900 + 3 * scroll->ScrollSensitivity());
}

} // namespace
