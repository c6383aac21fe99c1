/*
 * Runs an Animator through frames of the test engine and checks the state it is in, the sprite,
 * alpha and scale it writes, and the events it sends. CarController builds the state machine and
 * Listener counts the events; the AnimatorTest fixture puts an Animator with that controller and a
 * Listener on one car, and Seconds moves the game clock. The last test has its own controller and
 * a Panel, to see which component takes a position track.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/animation/AnimationTarget.h"
#include "engine/animation/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace enginetest {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;
using Type = AnimatorController::Parameter::Type;

// Idle loops (two frames, an event in the middle); the Jump trigger plays Jumping once (fade
// out, stretch, an end event) and returns to Idle when it is over; Broken wins from any state.
std::shared_ptr<AnimatorController> CarController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "idle";
    idle->length = 1.0f;
    idle->loop = true;
    idle->sprites = {{0.0f, engine::Sprite::Solid()}, {0.5f, nullptr}};
    idle->events = {{0.41f, "OnLoop"}};

    auto jump = std::make_shared<AnimationClip>();
    jump->name = "jump";
    jump->length = 0.5f;
    // Keys are time and value, with values between them blended: at 0.25 s alpha is 0.5 and the
    // vertical scale on the next line is 1.5.
    jump->tracks[AnimatedProperty::Alpha] = {{{0.0f, 1.0f}, {0.5f, 0.0f}}};
    jump->tracks[AnimatedProperty::ScaleY] = {{{0.0f, 1.0f}, {0.5f, 2.0f}}};
    // This lies 0.01 s before the clip ends, less than a frame at 60 per second, so the step that
    // passes the event may also be the one that ends the state. The event must still arrive.
    jump->events = {{0.49f, "OnAnimationEnd"}};

    auto broken = std::make_shared<AnimationClip>();
    broken->name = "broken";
    broken->length = 0.3f;
    broken->loop = true;

    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"Broken", Type::Bool, false}, {"Jump", Type::Trigger, false}};
    controller->states = {{"Idle", idle, 1.0f}, {"Jumping", jump, 1.0f}, {"Broken", broken, 1.0f}};
    // An empty source name stands for any state. Only the way back from Jumping has the exit time
    // switched on, so it waits for normalised time 1 and needs no condition.
    controller->transitions = {
        {"", "Broken", {{"Broken", true}}, false, 1.0f},
        {"Idle", "Jumping", {{"Jump", true}}, false, 1.0f},
        {"Jumping", "Idle", {}, true, 1.0f},
    };
    return controller;
}

// Counts the animation events it receives.
class Listener : public engine::ComponentOf<Listener> {
  public:
    void Awake() override {
        // The pointer is used unchecked, so the object must already have its Animator when the
        // Listener wakes.
        Animator* animator = GetComponent<Animator>();
        // Passing *this ties the handler to this component, so the captured pointer is not used
        // once the component has been destroyed.
        animator->RegisterEvent("OnAnimationEnd", *this, [this] { ++ends; });
        animator->RegisterEvent("OnLoop", *this, [this] { ++loops; });
    }
    int ends = 0;
    int loops = 0;
};

class AnimatorTest : public EngineTest {
  protected:
    AnimatorTest()
        : car(Active().CreateObject("Car")), renderer(car.AddComponent<SpriteRenderer>()),
          animator(car.AddComponent<Animator>(CarController())),
          listener(car.AddComponent<Listener>()) {}

    // Adding 0.5 rounds to the nearest whole frame: 0.25 s gives 15 frames, and 1/60 s gives 1
    // even if the product falls just under 1.
    void Seconds(float seconds) { TheEngine().RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Members are initialised in this order, and the constructor depends on it: the car comes
    // before its components, and the Animator before the Listener that looks it up.
    GameObject& car;
    SpriteRenderer& renderer;
    Animator& animator;
    Listener& listener;
};

TEST_F(AnimatorTest, TriggerPlaysAStateOnceAndExitTimeReturns) {
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetTrigger("Jump");
    Seconds(1.0f / 60.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Jumping");
    EXPECT_FALSE(animator.GetBool("Jump")); // used up by the transition

    // Fifteen frames bring the 0.5 s jump to about its middle. One frame is 0.033 of the clip, so
    // the tolerance of 0.04 allows for being a frame off.
    Seconds(0.25f);
    EXPECT_NEAR(renderer.Color().a, 0.5f, 0.04f);
    EXPECT_NEAR(car.GetTransform().LocalScale().y, 1.5f, 0.04f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 0.04f);

    // Together with the 0.25 s above this makes 0.55 s, past the clip's 0.5 s, so the exit time
    // has been reached.
    Seconds(0.3f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(listener.ends, 1);
    // Two more seconds in Idle show that the end event does not come again.
    Seconds(2.0f);
    EXPECT_EQ(listener.ends, 1);
}

TEST_F(AnimatorTest, BoolFromAnyStateBySetByIdDoesNotRestartItself) {
    // The hashed name reaches the same parameter as the text does, as the GetBool call at the end
    // confirms.
    static const int broken = Animator::StringToHash("Broken");
    Seconds(0.2f);
    animator.SetBool(broken, true);
    // The clip lasts 0.3 s, so 0.5 s is about 1.67 loops. Entering Broken anew on each frame,
    // while its condition still holds, would keep the time near 0.
    Seconds(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Broken");
    // Still the first entry: the looping clip's normalised time counts on past 1.
    EXPECT_GT(animator.NormalizedTime(), 1.5f);
    // A bool stays set after its transition, unlike a trigger.
    EXPECT_TRUE(animator.GetBool("Broken"));
}

TEST_F(AnimatorTest, LoopingEventsFireEveryLoopAndFramesFollowTime) {
    Seconds(0.25f);
    EXPECT_EQ(renderer.GetSprite(), engine::Sprite::Solid());
    // The total of 3.25 s passes 0.41, 1.41 and 2.41 but not 3.41, which makes three calls.
    Seconds(3.0f);
    EXPECT_EQ(listener.loops, 3);

    // A receiver that is gone is not called; with no receiver left the event is reported.
    engine::Destroy(listener);
    // One more second passes 3.41, so the event comes up with its only receiver destroyed.
    Seconds(1.0f);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error,
                                      "Animator: event \"OnLoop\" has no receiver on Car"));
}

TEST_F(AnimatorTest, PlayJumpsToANormalisedTimeWithoutPastEvents) {
    // The checks below run before any frame, so Play itself has to write the pose: normalised time
    // 1 is 0.5 s, where alpha is 0 and the scale 2.
    animator.Play("Jumping", 1.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Jumping");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(renderer.Color().a, 0.0f);
    EXPECT_FLOAT_EQ(car.GetTransform().LocalScale().y, 2.0f);
    Seconds(0.1f);
    // The end event at 0.49 s lies before the starting point of 0.5 s, so it is skipped, while the
    // exit time still leads back to Idle.
    EXPECT_EQ(listener.ends, 0);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    animator.Play("Nowhere");
    EXPECT_TRUE(
        engine::Log::Contains(engine::Log::Level::Error, "Animator: no state \"Nowhere\" to play"));
    animator.SetBool("Missing", true);
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error,
                                      "Animator: no parameter \"Missing\" on Car"));
}

TEST_F(AnimatorTest, DeactivationStartsOverUnlessTheStateIsKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        animator.SetKeepStateOnDisable(keep);
        animator.SetBool("Broken", true);
        Seconds(0.1f);
        ASSERT_EQ(animator.CurrentStateName(), "Broken");
        car.SetActive(false);
        car.SetActive(true);
        // Without keeping, both the state and the parameters go back to their defaults. Were the
        // bool left true, the any-state transition would lead straight to Broken again.
        EXPECT_EQ(animator.CurrentStateName(), keep ? "Broken" : "Idle");
        EXPECT_EQ(animator.GetBool("Broken"), keep);
        // Cleared before Play, because a true Broken would pull the animator out of Idle and spoil
        // the next pass.
        animator.SetBool("Broken", false);
        animator.Play("Idle");
    }
}

TEST_F(AnimatorTest, CloneKeepsTheStateAndItsOwnReceivers) {
    animator.SetBool("Broken", true);
    Seconds(0.1f);
    GameObject& clone = engine::Instantiate(car, {1.0f, 0.0f, 0.0f});
    auto* cloned = clone.GetComponent<Animator>();
    EXPECT_EQ(cloned->CurrentStateName(), "Broken");
    // Cleared first, since a Broken still true in the clone would take it out of Jumping before
    // the end event.
    cloned->SetBool("Broken", false);
    cloned->Play("Jumping");
    // This is enough for the clone's 0.5 s jump and its event. The original stays in Broken, whose
    // clip has no events.
    Seconds(0.6f);
    EXPECT_EQ(clone.GetComponent<Listener>()->ends, 1);
    EXPECT_EQ(listener.ends, 0);
}

// A component that shows sprites and places its object its own way, like a UI rectangle.
class Panel : public engine::ComponentOf<Panel>, public engine::AnimationTarget {
  public:
    void SetAnimatedSprite(std::shared_ptr<engine::Sprite> shown) override { sprite = shown; }
    void SetAnimatedAlpha(float value) override { alpha = value; }
    bool SetAnimatedPosition(std::optional<float> x, std::optional<float> y) override {
        // A value of -1 marks an axis that no track drives, so the test can tell it from an
        // animated 0.
        placed = {x.value_or(-1.0f), y.value_or(-1.0f)};
        // Returning true says the position was taken, and the object's transform is then left
        // alone.
        return true;
    }
    std::shared_ptr<engine::Sprite> sprite;
    float alpha = 1.0f;
    engine::Vector2 placed;
};

using AnimationTargets = EngineTest;

TEST_F(AnimationTargets, TracksDriveEveryTargetAndPositionsGoWhereTheyAreTaken) {
    auto slide = std::make_shared<AnimationClip>();
    slide->length = 1.0f;
    slide->sprites = {{0.0f, engine::Sprite::Solid()}};
    slide->tracks[AnimatedProperty::Alpha] = {{{0.0f, 0.0f}, {1.0f, 1.0f}}};
    slide->tracks[AnimatedProperty::PositionY] = {{{0.0f, 0.0f}, {1.0f, 4.0f}}};
    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Slide", slide, 1.0f}};

    GameObject& card = Active().CreateObject("Card");
    auto& panel = card.AddComponent<Panel>();
    auto& sprite = card.AddComponent<SpriteRenderer>();
    GameObject& plain = Active().CreateObject("Plain");
    plain.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    // Halfway through the slide, alpha is 0.5 and y is 2. Both are checked without running a
    // frame.
    card.AddComponent<Animator>(controller).Play("Slide", 0.5f);
    plain.AddComponent<Animator>(controller).Play("Slide", 0.5f);

    EXPECT_EQ(panel.sprite, engine::Sprite::Solid());
    EXPECT_EQ(sprite.GetSprite(), engine::Sprite::Solid());
    EXPECT_FLOAT_EQ(panel.alpha, 0.5f);
    EXPECT_FLOAT_EQ(sprite.Color().a, 0.5f);
    EXPECT_EQ(panel.placed, (engine::Vector2{-1.0f, 2.0f})); // only y is animated
    // The Panel took the position, so the card's own transform has not moved.
    EXPECT_EQ(card.GetTransform().LocalPosition(), (Vector3{}));
    // With no taker on the object the transform gets the position, and x keeps its 2 because only
    // y has a track.
    EXPECT_EQ(plain.GetTransform().LocalPosition(), (Vector3{2.0f, 2.0f, 0.0f}));
}

} // namespace
} // namespace enginetest
