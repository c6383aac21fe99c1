// One run of the app from start to end: the host (a window, or headless an off-screen target),
// the audio device, the engine with its seed and frame rate, and the folder the run keeps its
// preferences and records in. Everything a run sets up is undone when it ends, so a second
// run in the same process starts as fresh as the first. The game's main, the simulation, the
// test fixtures and the benchmarks all start their runs here.
#pragma once

#ifdef __EMSCRIPTEN__
#include "engine/app/BrowserHost.h"
#else
#include "engine/app/DesktopHost.h"
#endif
#include "engine/core/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace engine {

// The host of this build: a window on the desktop, the page's canvas in a browser.
#ifdef __EMSCRIPTEN__
using PlatformHost = BrowserHost;
#else
using PlatformHost = DesktopHost;
#endif

class App {
  public:
    // The host's options (window or headless, size, title, sound), then the run's own.
    struct Options : Host::Options {
        std::uint32_t seed = 0;
        int frameRate = 60;
        // The data folder of this run (preferences, records); empty keeps the user's own.
        std::filesystem::path dataFolder;
    };

    // nullptr with a logged error when the window (or SDL) cannot be opened.
    static std::unique_ptr<App> Open(const Options& options);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    Engine& GetEngine() { return *m_Engine; }
    PlatformHost& GetHost() { return *m_Host; }
    // The host's loop: frames until the engine quits.
    void Run() { m_Host->Run(); }

  private:
    explicit App(const Options& options);

    // The host outlives the engine, so scene objects can free what they drew with.
    std::unique_ptr<PlatformHost> m_Host;
    std::unique_ptr<Engine> m_Engine;
};

} // namespace engine
