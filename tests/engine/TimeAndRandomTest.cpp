/*
 * Checks that physics steps keep pace with game time at several frame rates, and that random
 * ranges reach both of their ends. A counting component is added to the running scene, frames are
 * run through the fixture's engine, and the steps are compared with the time that passed. The
 * random test draws many values from a fixed seed.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <set>

namespace enginetest {
namespace {

// Counts physics steps and keeps the frame time seen inside them.
class StepCounter : public engine::ComponentOf<StepCounter> {
  public:
    int steps = 0;
    float deltaInStep = 0.0f;
    void FixedUpdate() override {
        ++steps;
        deltaInStep = engine::Time::DeltaTime();
    }
};

using TimeAndRandom = EngineTest;

TEST_F(TimeAndRandom, FixedStepsFollowTheGameClockWhateverTheFrameRate) {
    struct Case {
        int frameRate;
        int frames;
        int expectedSteps;
    };
    // Steps are 0.02 s apart, so 60 frames at 60 per second give 1 / 0.02 = 50, and 5 frames at
    // 120 last about 0.042 s and give 2.
    for (const Case& c : {Case{60, 60, 50}, Case{30, 30, 50}, Case{50, 7, 7}, Case{120, 5, 2}}) {
        SCOPED_TRACE(c.frameRate);
        engine::Time::SetTargetFrameRate(c.frameRate);
        auto& counter = Active().CreateObject("Counter").AddComponent<StepCounter>();
        TheEngine().RunFrame(); // Start comes before the first steps of the frame.
        counter.steps = 0;
        const float before = engine::Time::TimeSinceStart();
        TheEngine().RunFrames(c.frames);
        EXPECT_NEAR(engine::Time::TimeSinceStart() - before, float(c.frames) / c.frameRate, 1e-4f);
        // Time left over from earlier frames can move one step into or out of the measured
        // stretch.
        EXPECT_NEAR(counter.steps, c.expectedSteps, 1);
        EXPECT_FLOAT_EQ(counter.deltaInStep, 0.02f);
        EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0f / c.frameRate);
        engine::Destroy(counter.GetGameObject());
    }
}

TEST_F(TimeAndRandom, RangesIncludeBothEndsInEitherOrder) {
    engine::Random::Seed(7);
    std::set<int> ints;
    float low = 10.0f;
    float high = -10.0f;
    // With 2000 draws, missing one of three integers or the outer 0.1 of a range 4 wide is
    // practically impossible.
    for (int i = 0; i < 2000; ++i) {
        ints.insert(engine::Random::Range(3, 1));
        const float value = engine::Random::Range(2.0f, -2.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_EQ(ints, (std::set<int>{1, 2, 3}));
    EXPECT_GE(low, -2.0f);
    EXPECT_LE(high, 2.0f);
    EXPECT_LT(low, -1.9f);
    EXPECT_GT(high, 1.9f);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(1.5f, 1.5f), 1.5f);
}

} // namespace
} // namespace enginetest
