/*
 * Drives frame routines by stepping an engine by hand. A routine is started on a component in the
 * active scene, then frames run until a condition holds or time is up. The condition is tested
 * before each frame, so one that already holds costs no frame.
 */
#include "tests/net/RoutineHarness.h"

#include "engine/net/HttpClient.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace nettest {
namespace {

struct RoutineHost : engine::ComponentOf<RoutineHost> {};

engine::Component& CreateHost(engine::Engine& engine, const char* name) {
    return engine.Scenes().ActiveScene().CreateObject(name).AddComponent<RoutineHost>();
}

} // namespace

// The host is created inside m_Engine, so m_Engine must stay declared before m_Host.
RoutineHarness::RoutineHarness()
    : m_Engine(engine::Engine::Options{}), m_Host(&CreateHost(m_Engine, "Routine host")) {}

bool RoutineHarness::RunUntil(const std::function<bool()>& done, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        m_Engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The pending count is checked before the first frame. The routine's request must therefore be
// pending by the time StartRoutine returns, or the wait ends at once.
void RoutineHarness::RunToCompletion(engine::Routine call) {
    m_Host->StartRoutine(std::move(call));
    EXPECT_TRUE(RunUntil([] { return engine::HttpClient::Current().Pending() == 0; }));
}

void RoutineHarness::StartOnTemporaryHost(engine::Routine call) {
    engine::Component& host = CreateHost(m_Engine, "Temporary host");
    host.StartRoutine(std::move(call));
    engine::Destroy(host.GetGameObject());
}

} // namespace nettest
