// The engine: one per process. Owns the scenes and the routines and runs the frame loop:
//   events, HTTP completions, Start of new components, fixed steps (FixedUpdate, physics, contact
//   hooks), Update, routines, LateUpdate, draw, end-of-frame routines, destroys and scene loads,
//   present.
// A headless engine needs no window or audio device; each of its frames lasts exactly
// 1 / Time::TargetFrameRate() seconds, so a run with the same seed is the same every time.
#pragma once

#include "engine/core/FramePresenter.h"
#include "engine/core/RoutineScheduler.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class PhysicsWorld2D;
class SceneManager;

class Engine {
  public:
    struct Options {
        bool headless = true;
        std::uint32_t seed = 0;
        float fixedStep = 0.02f;
        int width = 540;
        int height = 960;
        std::string title = "Zarvo Car Jump";
    };

    // A frame never counts for more than this, so a stall slows the game down instead of
    // piling up physics steps.
    static constexpr double MaxFrameSeconds = 0.1;
    static constexpr int MaxFixedStepsPerFrame = 8;

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame: headless, 1 / target frame rate long; windowed, as long as since the last.
    void RunFrame();
    void RunFrames(int count);
    // Runs frames until Quit() or the presenter asks to quit; windowed, paced to the
    // target frame rate.
    void Run();
    void Quit() { m_Quitting = true; }
    bool IsQuitting() const { return m_Quitting; }

    // The window layer; not owned. Null for headless runs.
    void SetPresenter(FramePresenter* presenter) { m_Presenter = presenter; }
    // The app went to the background (true) or came back (false): every active and enabled
    // component gets OnApplicationPause once per change.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    const Options& GetOptions() const { return m_Options; }
    SceneManager& Scenes() { return *m_Scenes; }
    RoutineScheduler& Routines() { return m_Routines; }
    PhysicsWorld2D& Physics() { return *m_Physics; }

  private:
    void Step(double deltaSeconds);
    void RunFixedSteps(double deltaSeconds);
    double MeasureFrame();

    Options m_Options;
    RoutineScheduler m_Routines;
    std::unique_ptr<PhysicsWorld2D> m_Physics;
    std::unique_ptr<SceneManager> m_Scenes;
    FramePresenter* m_Presenter = nullptr;
    double m_Accumulator = 0.0;
    bool m_Quitting = false;
    bool m_Paused = false;
    std::chrono::steady_clock::time_point m_LastFrame;
    bool m_HasLastFrame = false;
};

} // namespace engine
