/*
 * Pins down the order of calls within an engine frame and checks that overridden component hooks
 * are reached. In the first test a fake presenter, a recorder and an end-of-frame routine write
 * into one journal, so the order of its lines is the order of the calls. The second gives each
 * component its own journal and counts the hooks over a fixed number of frames.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/core/FramePresenter.h"
#include "engine/core/Routine.h"

namespace enginetest {
namespace {

using Journal = std::vector<std::string>;

// Stands in for the window layer; asks to quit after a given number of frames.
class FakePresenter : public engine::FramePresenter {
  public:
    FakePresenter(Journal& journal, int framesBeforeQuit)
        : m_Journal(&journal), m_FramesLeft(framesBeforeQuit) {}
    // The count is compared before it drops: with 1, the first poll returns true and the second
    // false. The frame of the false answer is still finished, hence two "present" lines in the
    // test.
    bool PollEvents() override {
        m_Journal->push_back("poll");
        return m_FramesLeft-- > 0;
    }
    void Draw() override { m_Journal->push_back("draw"); }
    void Present() override { m_Journal->push_back("present"); }

  private:
    Journal* m_Journal;
    int m_FramesLeft;
};

// Never finishes by itself. It holds the journal by reference, so the journal has to outlive the
// routine.
engine::Routine AtEndOfFrame(Journal& journal) {
    while (true) {
        co_await engine::EndOfFrame{};
        journal.push_back("end of frame");
    }
}

using EngineLoop = EngineTest;

TEST_F(EngineLoop, PresenterHooksFrameTheUpdatesAndCanEndTheRun) {
    FakePresenter presenter(journal, 1);
    TheEngine().SetPresenter(&presenter);
    auto& recorder = Active().CreateObject("R").AddComponent<Recorder>(journal, "r");
    recorder.StartRoutine(AtEndOfFrame(journal));
    journal.clear();

    TheEngine().Run(); // headless: returns once the presenter asks to quit
    // How many physics steps fall into a frame is not part of the order checked here.
    std::erase_if(journal, [](const std::string& line) { return line == "r.FixedUpdate"; });
    const Journal frame{"poll", "r.Start",      "r.Update", "r.LateUpdate",
                        "draw", "end of frame", "present"};
    ASSERT_GE(journal.size(), frame.size());
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + frame.size()), frame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "present"), 2);
    EXPECT_TRUE(TheEngine().IsQuitting());
    // The presenter is a local that dies before the fixture's engine, so the engine has to let go
    // of it first.
    TheEngine().SetPresenter(nullptr);
}

// Components that override only some hooks, in the ways a class can do that.
class UpdateOnly : public engine::ComponentOf<UpdateOnly> {
  public:
    explicit UpdateOnly(Journal& entries) : journal(&entries) {}
    void Update() override { journal->push_back("update"); }
    Journal* journal;
};
// Derived without a ComponentOf of its own.
class UpdateAndLate : public UpdateOnly {
  public:
    using UpdateOnly::UpdateOnly;
    // ComponentOf was given UpdateOnly as its type, which does not have this override; the hook
    // must be called all the same.
    void LateUpdate() override { journal->push_back("late"); }
};
class PrivateStep : public engine::ComponentOf<PrivateStep> {
  public:
    explicit PrivateStep(Journal& journal) : m_Journal(&journal) {}

  private:
    // Private in this class, yet a virtual call through the base class still reaches it.
    void FixedUpdate() override { m_Journal->push_back("step"); }
    Journal* m_Journal;
};

TEST_F(EngineLoop, EveryOverriddenHookIsCalledHoweverItIsDeclared) {
    Journal updates, lates, steps;
    engine::GameObject& object = Active().CreateObject("Parts");
    object.AddComponent<UpdateOnly>(updates);
    object.AddComponent<UpdateAndLate>(lates);
    object.AddComponent<PrivateStep>(steps);
    EXPECT_EQ(object.GetComponent<UpdateOnly>()->FrameHooks(), engine::UpdateHook);
    TheEngine().RunFrames(6); // five physics steps at 60 frames a second
    EXPECT_EQ(updates, Journal(6, "update"));
    EXPECT_EQ(lates, (Journal{"update", "late", "update", "late", "update", "late", "update",
                              "late", "update", "late", "update", "late"}));
    EXPECT_EQ(steps, Journal(5, "step"));
}

} // namespace
} // namespace enginetest
