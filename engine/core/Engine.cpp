/*
 * Builds the run's services, tears them down in a set order and drives each frame through Step.
 * The public run methods differ only in the frame length they pass and in when they stop. Step
 * calls the scenes, routines, input and presenter in a fixed sequence, with RunFixedSteps turning
 * the variable frame length into whole physics steps in the middle.
 */
#include "engine/core/Engine.h"

#include "engine/audio/AudioState.h"
#include "engine/core/Random.h"
#include "engine/core/RandomState.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/PlayerPrefsState.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenState.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace engine {
namespace {

Engine* g_Current = nullptr;

} // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : m_Options(std::move(options)) {
    if (g_Current != nullptr) {
        throw std::logic_error("only one engine may run at a time");
    }
    // Set before the services are built, because the static setters below reach their state
    // through the current engine.
    g_Current = this;
    m_Time = std::make_unique<TimeState>();
    m_Random = std::make_unique<RandomState>();
    m_Screen = std::make_unique<ScreenState>();
    m_Input = std::make_unique<InputState>();
    m_Audio = std::make_unique<AudioState>();
    m_Prefs = std::make_unique<PlayerPrefsState>();
    m_Http = std::make_unique<HttpClient>();
    Time::SetFixedDeltaTime(m_Options.fixedStep);
    Time::SetTargetFrameRate(m_Options.frameRate);
    Random::Seed(m_Options.seed);
    Screen::SetSize(m_Options.width, m_Options.height);
    m_Physics = std::make_unique<PhysicsWorld2D>();
    m_Ui = std::make_unique<EventSystem>();
    m_Scenes = std::make_unique<SceneManager>(m_Routines, *m_Physics);
}

Engine::~Engine() {
    // Scenes go first, while the engine and the physics can still be reached by their
    // OnDestroy handlers and by the bodies they free.
    m_Scenes.reset();
    m_Locals.Clear();
    m_Ui.reset();
    m_Physics.reset();
    m_Http.reset();
    m_Audio.reset();
    m_Input.reset();
    // Cleared after the resets above, so that code they run can still call Current().
    g_Current = nullptr;
}

Engine& Engine::Current() {
    assert(g_Current != nullptr && "no engine is running");
    return *g_Current;
}

Engine* Engine::TryCurrent() {
    return g_Current;
}

void Engine::RunFrame() {
    Step(1.0 / Time::TargetFrameRate());
}

void Engine::Frame(double seconds) {
    // A 0.5 s stall counts as 0.1 s, and a negative measurement as 0.
    Step(std::clamp(seconds, 0.0, MaxFrameSeconds));
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !m_Quitting; ++i) {
        RunFrame();
    }
}

void Engine::Run() {
    while (!m_Quitting) {
        RunFrame();
    }
}

void Engine::SetPaused(bool paused) {
    if (paused == m_Paused) {
        return;
    }
    // Stored before the handlers run, so they see the new state and a repeated call from one of
    // them returns early.
    m_Paused = paused;
    m_Scenes->DispatchPause(paused);
}

void Engine::Step(double deltaSeconds) {
    m_Scenes->ApplyPendingLoad();
    Time::BeginFrame(deltaSeconds);
    Input::BeginFrame(Time::DeltaTime());
    if (m_Presenter != nullptr && !m_Presenter->PollEvents()) {
        // Only sets the flag: the frame still runs to its end, and the loops in Run and RunFrames
        // stop before the next one.
        m_Quitting = true;
    }
    // Finished HTTP transfers hand their answers over here, on the main thread.
    m_Http->Poll();
    m_Ui->Tick();
    m_Scenes->RunStarts();
    RunFixedSteps(deltaSeconds);
    m_Scenes->Call(UpdateHook);
    m_Routines.ResumeAfterUpdate();
    m_Scenes->Call(LateUpdateHook);
    if (m_Presenter != nullptr) {
        m_Presenter->Draw();
    }
    m_Routines.ResumeEndOfFrame();
    Input::EndFrame();
    m_Scenes->EndFrame();
    if (m_Presenter != nullptr) {
        m_Presenter->Present();
    }
}

void Engine::RunFixedSteps(double deltaSeconds) {
    const double step = Time::FixedDeltaTime();
    // A little slack so that frames adding up to a whole step do not miss it by rounding.
    constexpr double slack = 1e-9;
    m_Accumulator += deltaSeconds;
    int steps = 0;
    Time::SetInFixedStep(true);
    // The remainder carries over between frames. With a 0.02 s step at 60 frames per second, the
    // first frame runs no step and leaves 0.0167; the second reaches 0.0333, runs one and leaves
    // 0.0133. Six frames add up to five steps.
    while (m_Accumulator + slack >= step && steps < MaxFixedStepsPerFrame) {
        Time::BeginFixedStep();
        m_Scenes->Call(FixedUpdateHook);
        m_Physics->Step(static_cast<float>(step));
        m_Accumulator -= step;
        ++steps;
    }
    Time::SetInFixedStep(false);
    // A whole step left here means the step limit was hit, so the backlog is dropped. With a 0.01
    // s step, a 0.1 s frame runs eight steps and discards the other 0.02 s.
    if (m_Accumulator >= step) {
        m_Accumulator = 0.0;
    }
    // The slack can leave the accumulator slightly below zero, which the clamp turns into 0.
    Time::SetStepFraction(static_cast<float>(std::clamp(m_Accumulator / step, 0.0, 1.0)));
}

} // namespace engine
