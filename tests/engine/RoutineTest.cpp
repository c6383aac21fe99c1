/*
 * Checks coroutine routines started on a host component: when their steps fall within a frame,
 * what they can wait for and how they end. The fixture makes one host, plays frame 1 and empties a
 * shared journal. Host and routines then write lines stamped with the frame number into it, and
 * the tests compare their order. Other tests count freed coroutine frames through a destructor, or
 * read the log for routines that were refused or threw.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace enginetest {
namespace {

using engine::Routine;
using Journal = std::vector<std::string>;

std::string At(const std::string& what) {
    return what + "@" + std::to_string(engine::Time::FrameCount());
}

// Notes its Update and LateUpdate, so routine steps can be placed within the frame.
class Host : public engine::ComponentOf<Host> {
  public:
    explicit Host(Journal& journal) : m_Journal(&journal) {}
    void Update() override { m_Journal->push_back(At("Update")); }
    void LateUpdate() override { m_Journal->push_back(At("LateUpdate")); }

  private:
    Journal* m_Journal;
};

// Counts how often a routine's frame was freed, wherever it was waiting.
struct FreedCounter {
    // Points at an int in the test body, so the routine has to end before that test returns;
    // otherwise the destructor would write to a dead variable.
    int* count;
    ~FreedCounter() { ++*count; }
};

Routine Steps(Journal& journal) {
    journal.push_back(At("first"));
    co_await engine::NextFrame{};
    journal.push_back(At("next"));
    // This wait ends within the same frame. The second one below is awaited when that moment has
    // already come, so it lasts until the end of the next frame.
    co_await engine::EndOfFrame{};
    journal.push_back(At("end"));
    co_await engine::EndOfFrame{};
    journal.push_back(At("end"));
}

Routine Inner(Journal& journal) {
    journal.push_back(At("inner"));
    co_await engine::NextFrame{};
    journal.push_back(At("inner"));
}

Routine Outer(Journal& journal) {
    // Outer stays suspended while Inner waits and goes on in the very frame in which Inner ends.
    co_await Inner(journal);
    journal.push_back(At("outer"));
}

// The loop has no exit, so the counter's destructor runs only when the suspended frame is
// destroyed from outside.
Routine WaitForever(int& freed) {
    FreedCounter counter{&freed};
    while (true) {
        co_await engine::NextFrame{};
    }
}

class Routines : public EngineTest {
  protected:
    Routines() : host(Active().CreateObject("Host").AddComponent<Host>(journal)) {
        // Plays frame 1 here so that tests begin with a host whose hooks already run, and clears
        // what that frame wrote.
        TheEngine().RunFrame();
        journal.clear();
    }
    Host& host;
};

TEST_F(Routines, StepsRunAtTheirMomentsOfTheFrame) {
    engine::RoutineHandle handle = host.StartRoutine(Steps(journal));
    EXPECT_EQ(journal, Journal{"first@1"}) << "the first step runs when started";
    TheEngine().RunFrames(2);
    EXPECT_EQ(journal, (Journal{"first@1", "Update@2", "next@2", "LateUpdate@2", "end@2",
                                "Update@3", "LateUpdate@3", "end@3"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    host.StartRoutine(Outer(journal));
    TheEngine().RunFrames(2);
    EXPECT_EQ(journal, (Journal{"inner@1", "Update@2", "inner@2", "outer@2", "LateUpdate@2",
                                "Update@3", "LateUpdate@3"}));
}

TEST_F(Routines, WaitsForSecondsOfGameTimeAndForConditions) {
    bool ready = false;
    // The captures live in the lambda object and not in the coroutine frame, so the lambda must be
    // a named local that outlasts the routine.
    auto waiting = [&]() -> Routine {
        co_await engine::WaitSeconds{0.5f};
        journal.push_back(At("seconds"));
        co_await engine::WaitUntil{[&] { return ready; }};
        journal.push_back(At("ready"));
    };
    host.StartRoutine(waiting());
    journal.clear();
    TheEngine().RunFrames(35);
    // "LateUpdate" contains "Update" as well, so this one search drops the lines of both hooks.
    std::erase_if(journal,
                  [](const std::string& line) { return line.find("Update") != line.npos; });
    EXPECT_EQ(journal, Journal{"seconds@31"}) << "30 frames of 1/60 s after frame 1";
    ready = true;
    TheEngine().RunFrame();
    // Frames 1 + 35 + 1 give 37. The last line is LateUpdate@37, so the routine's line is the one
    // before it.
    EXPECT_EQ(journal.at(journal.size() - 2), "ready@37") << "after Update, before LateUpdate";
}

TEST_F(Routines, StopByHandleFreesTheRoutineWhereItWaits) {
    int freed = 0;
    engine::RoutineHandle handle = host.StartRoutine(WaitForever(freed));
    EXPECT_TRUE(handle.IsRunning());
    TheEngine().RunFrames(3);
    handle.Stop();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(TheEngine().Routines().RunningCount(), 0u);
}

TEST_F(Routines, StopWithTheirHostButNotWhenItIsOnlyDisabled) {
    int freed = 0;
    engine::RoutineHandle handle = host.StartRoutine(WaitForever(freed));
    host.SetEnabled(false);
    TheEngine().RunFrame();
    EXPECT_TRUE(handle.IsRunning());

    host.GetGameObject().SetActive(false);
    EXPECT_FALSE(handle.IsRunning()) << "deactivating the object stops its routines";
    host.GetGameObject().SetActive(true);

    engine::RoutineHandle second = host.StartRoutine(WaitForever(freed));
    engine::Destroy(host.GetGameObject());
    EXPECT_TRUE(second.IsRunning()) << "destroy is carried out at the end of the frame";
    // The host is gone after this frame, so the reference to it must not be used below.
    TheEngine().RunFrame();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(freed, 2);
}

TEST_F(Routines, ARoutineMayStopItselfAndStartOthers) {
    int freed = 0;
    engine::RoutineHandle self;
    auto stopping = [&]() -> Routine {
        // This wait lets StartRoutine return and fill self before the handle is used.
        co_await engine::NextFrame{};
        host.StartRoutine(WaitForever(freed));
        // Stop does not cut off the step that is running: it goes on to its next co_await and is
        // not resumed from there.
        self.Stop();
        journal.push_back("after stop");
        co_await engine::NextFrame{};
        journal.push_back("never");
    };
    self = host.StartRoutine(stopping());
    TheEngine().RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after stop"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "never"), 0);
    // The one left is the WaitForever routine, which outlives the routine that started it.
    EXPECT_EQ(TheEngine().Routines().RunningCount(), 1u);
    host.StopAllRoutines();
    EXPECT_EQ(freed, 1);
}

TEST_F(Routines, ARoutineOnAnInactiveObjectIsRefused) {
    host.GetGameObject().SetActive(false);
    int freed = 0;
    EXPECT_FALSE(host.StartRoutine(WaitForever(freed)).IsRunning());
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error,
                                      "Routine not started: 'Host' is inactive"));
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    auto failing = [&]() -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("no connection");
    };
    engine::RoutineHandle handle = host.StartRoutine(failing());
    TheEngine().RunFrame();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(engine::Log::Contains(engine::Log::Level::Error, "Routine failed: no connection"));
}

} // namespace
} // namespace enginetest
