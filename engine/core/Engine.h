// The engine: one run at a time. Owns the run's services (the clock, the random source, the
// screen, input, sound, preferences, the HTTP client, the routines, the physics world and the UI
// event system), which the static facades forward to, what other parts keep for the run
// (RunLocals), and the scenes, and runs the frame in fixed
// phases (docs/engine.md): events, HTTP completions, UI dispatch, Start of new components, fixed
// steps (FixedUpdate, physics, contact hooks), Update, routines, LateUpdate, draw (world, then UI),
// end-of-frame routines, destroys and scene loads, present. The engine needs no window or audio
// device: a host (engine/app) shows its frames and feeds it events when there is one. A frame run
// by RunFrame lasts exactly 1 / Time::TargetFrameRate() seconds, so a run with the same seed and
// input is the same every time; a windowed host runs frames of the length its clock measured.
#pragma once

#include "engine/core/FramePresenter.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RunLocals.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace engine {

class AudioState;
class EventSystem;
class HttpClient;
class InputState;
class PhysicsWorld2D;
struct PlayerPrefsState;
struct RandomState;
class SceneManager;
class ScreenState;
struct TimeState;

class Engine {
  public:
    struct Options {
        std::uint32_t seed = 0;
        float fixedStep = 0.02f;
        // The run's frame rate: a window's pace and the length of a RunFrame frame.
        int frameRate = 60;
        // The screen size until a host reports its own.
        int width = 540;
        int height = 960;
        // The folder this run keeps its files in (data/: preferences, records; cache/); empty
        // keeps the user's own (see Paths).
        std::filesystem::path dataFolder;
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

    // One frame, 1 / target frame rate long.
    void RunFrame();
    void RunFrames(int count);
    // One frame of the given length (a host's measured frame), at most MaxFrameSeconds.
    void Frame(double seconds);
    // Runs RunFrame until Quit() or the presenter asks to quit, with no pause between frames.
    void Run();
    void Quit() { m_Quitting = true; }
    bool IsQuitting() const { return m_Quitting; }

    // The host's side of the frame (see engine/app/Host.h); not owned. Null without a host.
    void SetPresenter(FramePresenter* presenter) { m_Presenter = presenter; }
    // The app went to the background (true) or came back (false): every active and enabled
    // component gets OnApplicationPause once per change.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    const Options& GetOptions() const { return m_Options; }
    SceneManager& Scenes() { return *m_Scenes; }
    RoutineScheduler& Routines() { return m_Routines; }
    PhysicsWorld2D& Physics() { return *m_Physics; }
    EventSystem& Ui() { return *m_Ui; }
    TimeState& Clock() { return *m_Time; }
    RandomState& RandomSource() { return *m_Random; }
    ScreenState& Display() { return *m_Screen; }
    InputState& Devices() { return *m_Input; }
    AudioState& Sound() { return *m_Audio; }
    HttpClient& Http() { return *m_Http; }
    PlayerPrefsState& Preferences() { return *m_Prefs; }
    RunLocals& Locals() { return m_Locals; }

  private:
    void Step(double deltaSeconds);
    void RunFixedSteps(double deltaSeconds);

    Options m_Options;
    // The run's services, made before and gone after everything that uses them.
    std::unique_ptr<TimeState> m_Time;
    std::unique_ptr<RandomState> m_Random;
    std::unique_ptr<ScreenState> m_Screen;
    std::unique_ptr<InputState> m_Input;
    std::unique_ptr<AudioState> m_Audio;
    std::unique_ptr<PlayerPrefsState> m_Prefs;
    std::unique_ptr<HttpClient> m_Http;
    RunLocals m_Locals;
    RoutineScheduler m_Routines;
    std::unique_ptr<PhysicsWorld2D> m_Physics;
    std::unique_ptr<EventSystem> m_Ui;
    std::unique_ptr<SceneManager> m_Scenes;
    FramePresenter* m_Presenter = nullptr;
    double m_Accumulator = 0.0;
    bool m_Quitting = false;
    bool m_Paused = false;
};

} // namespace engine
