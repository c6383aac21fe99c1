// A headless engine with one host object for the tests of frame routines and server calls:
// starts routines on the host and runs frames (paced a little, so that answers from the
// HTTP client's background thread can arrive) until a condition holds.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

#include <chrono>
#include <functional>

namespace nettest {

class RoutineHarness {
  public:
    RoutineHarness();

    engine::Component& Host() { return *m_Host; }
    void RunFrames(int count) { m_Engine.RunFrames(count); }
    // Runs frames until `done` holds; false when `deadline` of real time passed first.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::seconds deadline = std::chrono::seconds(20));
    // Starts `call` on the host, then runs frames until no HTTP request is outstanding.
    void RunToCompletion(engine::Routine call);
    // Starts `call` on an object of its own that is destroyed at the end of this frame.
    void StartOnTemporaryHost(engine::Routine call);

  private:
    engine::Engine m_Engine;
    engine::Component* m_Host;
};

} // namespace nettest
