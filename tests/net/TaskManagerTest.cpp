/*
 * Checks the order in which queued frame routines run, stop and report back. Each test adds work,
 * steps frames by hand and compares a shared trace with the expected one. Work writes its name
 * when it starts and "end" when it runs through, and its callback adds "done", so a name without
 * "end" marks a task that was stopped. Tasks run on the component in the static
 * TaskManager::routineHost, which the fixture sets before each test.
 */
#include "game/Utils/NetworkinManager/TaskManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "game/Utils/NetworkinManager/Task.h"
#include "tests/net/RoutineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Utils::NetworkinManager;
using Trace = std::vector<std::string>;

struct Host : engine::ComponentOf<Host> {};

// A piece of work that notes when it starts and ends and takes `frames` frames.
engine::Routine Work(Trace& trace, std::string name, int frames) {
    trace.push_back(name);
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
    }
    trace.push_back(name + " end");
}

class TaskQueue : public testing::Test {
  protected:
    void SetUp() override { TaskManager::routineHost = &m_Harness.Host(); }
    // The pointer is static and would otherwise outlive the harness that owns the host.
    void TearDown() override { TaskManager::routineHost = nullptr; }

    void Add(const std::string& name, TaskPriorityEnum priority, int frames = 2) {
        // The callback runs long after Add has returned, so it holds its own copy of the name.
        m_Manager.AddTask(
            Work(m_Trace, name, frames), [this, name] { m_Trace.push_back(name + " done"); },
            priority);
    }

    nettest::RoutineHarness m_Harness;
    TaskManager m_Manager;
    Trace m_Trace;
};

// A is taken as soon as it is added, before D arrives, so the high priority lets D pass B and C
// but not A.
TEST_F(TaskQueue, RunsTasksInTurnWithHighPriorityFirst) {
    Add("A", TaskPriorityEnum::Default);
    Add("B", TaskPriorityEnum::Default);
    Add("C", TaskPriorityEnum::Default);
    Add("D", TaskPriorityEnum::High);
    m_Harness.RunFrames(20);
    EXPECT_EQ(m_Trace, (Trace{"A", "A end", "A done", "D", "D end", "D done", "B", "B end",
                              "B done", "C", "C end", "C done"}));
    EXPECT_EQ(m_Manager.CurrentTask(), nullptr);
}

// After one of its five frames A is cut off: neither "A end" nor "A done" may appear. B was
// waiting and keeps its place until the interrupt is done.
TEST_F(TaskQueue, InterruptStopsTheRunningTaskForGood) {
    Add("A", TaskPriorityEnum::Default, 5);
    Add("B", TaskPriorityEnum::Default);
    m_Harness.RunFrames(1);
    Add("I", TaskPriorityEnum::Interrupt);
    m_Harness.RunFrames(20);
    EXPECT_EQ(m_Trace, (Trace{"A", "I", "I end", "I done", "B", "B end", "B done"}));
}

TEST_F(TaskQueue, SecondInterruptRunsBesideTheFirst) {
    Add("I1", TaskPriorityEnum::Interrupt, 2);
    Add("I2", TaskPriorityEnum::Interrupt, 4);
    // With 2, 4 and 1 frames, I1 ends after frame 2, B fills frame 3 and I2 ends after frame 4.
    Add("B", TaskPriorityEnum::Default, 1);
    m_Harness.RunFrames(20);
    // I1 ends first and already takes B, while I2 still runs.
    EXPECT_EQ(m_Trace, (Trace{"I1", "I2", "I1 end", "I1 done", "B", "B end", "B done", "I2 end",
                              "I2 done"}));
}

TEST_F(TaskQueue, ClearHoldsTheQueueUntilRestore) {
    Add("A", TaskPriorityEnum::Default, 5);
    Add("B", TaskPriorityEnum::Default);
    m_Harness.RunFrames(1);
    // Clear stops the running A and drops the waiting B. C arrives while the queue is held, so it
    // is kept but must not start yet.
    m_Manager.Clear();
    Add("C", TaskPriorityEnum::Default);
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A"}));
    // The held queue still reports a current task, although nothing runs.
    ASSERT_NE(m_Manager.CurrentTask(), nullptr);

    m_Manager.Restore();
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A", "C", "C end", "C done"}));
}

TEST_F(TaskQueue, BreakThenRestoreMovesOnToTheNextTask) {
    Add("A", TaskPriorityEnum::Default, 5);
    Add("B", TaskPriorityEnum::Default);
    m_Harness.RunFrames(1);
    // Unlike Clear, Break keeps the waiting tasks: B is still there and starts after Restore.
    m_Manager.Break();
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A"}));
    m_Manager.Restore();
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A", "B", "B end", "B done"}));
}

// B can start only if the queue moves on by itself, without relying on the caller's callback.
TEST_F(TaskQueue, TaskWithoutCallbackStillHandsOn) {
    m_Manager.AddTask(Work(m_Trace, "A", 1), nullptr, TaskPriorityEnum::Default);
    Add("B", TaskPriorityEnum::Default, 1);
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A", "A end", "B", "B end", "B done"}));
}

TEST_F(TaskQueue, ATaskRunsOnceAndNeverAfterStop) {
    int done = 0;
    const auto task = Task::Create(Work(m_Trace, "A", 1), TaskPriorityEnum::Default);
    // Two callbacks that run once each make 2. If one of the extra Start calls ran them again, the
    // count would be higher.
    task->Subscribe([&] { ++done; }).Subscribe([&] { ++done; });
    task->Start();
    task->Start();
    m_Harness.RunFrames(5);
    task->Start();
    m_Harness.RunFrames(5);
    EXPECT_EQ(m_Trace, (Trace{"A", "A end"}));
    EXPECT_EQ(done, 2);

    const auto stopped = Task::Create(Work(m_Trace, "S", 3), TaskPriorityEnum::Default);
    stopped->Subscribe([&] { ++done; });
    stopped->Start();
    // S has already written its name, but its three frames never finish, so there is no "S end"
    // and the count stays at 2.
    stopped->Stop();
    stopped->Start();
    m_Harness.RunFrames(10);
    EXPECT_EQ(m_Trace, (Trace{"A", "A end", "S"}));
    EXPECT_EQ(done, 2);
}

TEST_F(TaskQueue, TaskWithoutHostReportsAndDoesNotRun) {
    TaskManager::routineHost = nullptr;
    engine::Log::SetEcho(false);
    // Older entries are removed so that the search below can match only a message from this test.
    engine::Log::Clear();
    const auto task = Task::Create(Work(m_Trace, "A", 1), TaskPriorityEnum::Default);
    task->Start();
    m_Harness.RunFrames(3);
    engine::Log::SetEcho(true);
    EXPECT_TRUE(m_Trace.empty());
    EXPECT_TRUE(
        engine::Log::Contains(engine::Log::Level::Error,
                              "A task cannot start: its routine host is gone or was never set"));
}

// A task whose host goes away, mid-task or while it waits its turn, is dropped: its callback
// never runs, and the queue goes on with the next task.
TEST_F(TaskQueue, ATaskWhoseHostGoesAwayIsDroppedAndTheQueueGoesOn) {
    // Without waiting, X runs at once and loses its host after one of its five frames. With
    // waiting, A holds the queue for three frames, so X loses its host before it ever starts.
    const struct {
        const char* name;
        bool destroy; // else the host's object is deactivated
        bool waiting; // the host goes while another task still runs
        Trace expected;
    } cases[] = {
        {"destroyed mid-task", true, false, {"X", "B", "B end", "B done"}},
        {"deactivated mid-task", false, false, {"X", "B", "B end", "B done"}},
        {"destroyed while waiting", true, true, {"A", "A end", "A done", "B", "B end", "B done"}},
    };
    engine::Log::SetEcho(false);
    for (const auto& c : cases) {
        m_Trace.clear();
        engine::GameObject& object =
            engine::Engine::Current().Scenes().ActiveScene().CreateObject("Short-lived host");
        Host& shortLived = object.AddComponent<Host>();
        if (c.waiting) {
            Add("A", TaskPriorityEnum::Default, 3);
        }
        // A task keeps the host that was set when it was added, so the pointer is switched just
        // for X. B then gets the lasting host again.
        TaskManager::routineHost = &shortLived;
        Add("X", TaskPriorityEnum::Default, 5);
        TaskManager::routineHost = &m_Harness.Host();
        Add("B", TaskPriorityEnum::Default, 2);
        m_Harness.RunFrames(1);
        if (c.destroy) {
            engine::Destroy(object);
        } else {
            object.SetActive(false);
        }
        m_Harness.RunFrames(20);
        EXPECT_EQ(m_Trace, c.expected) << c.name;
        // The manager is shared by the cases, so each one must leave the queue idle for the next.
        EXPECT_EQ(m_Manager.CurrentTask(), nullptr) << c.name;
    }
    engine::Log::SetEcho(true);
}

} // namespace
