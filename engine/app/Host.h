// The platform a run is shown through. A host owns the window (or an off-screen target), the
// event pump, focus and background handling, the audio device and the frame clock, and it
// decides when frames run: the desktop host loops, a browser host is called by the browser
// once per animation frame. The engine calls back into it within a frame (PollEvents, Draw,
// Present); render/ only draws. What every host does is here; a host adds how it opens,
// where its events come from, what else takes the app away, and how frames are driven.
#pragma once

#include "engine/app/FrameClock.h"
#include "engine/core/FramePresenter.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Notice;
class Renderer;

class Host : public FramePresenter {
  public:
    using Hook = std::function<void()>;

    struct Options {
        // No window: SDL's dummy video driver and an off-screen target (desktop only).
        bool headless = true;
        // The window's size; a browser takes the page's.
        int width = 540;
        int height = 960;
        std::string title = "Zarvo Car Jump";
        // Without a device the run is silent and sounds are only timed: headless runs that
        // nobody listens to (simulations) start and end faster without one.
        bool audio = true;
    };

    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host of the run, or nullptr (plain engine tests without one).
    static Host* Current();

    // Connects the run's engine: its frames poll, draw and present through this host, focus
    // and background changes pause it, and the run's sound plays on the audio device (opened
    // here when the host has one, closed by Detach). Detach before the engine goes.
    void Attach(Engine& engine);
    void Detach();
    Engine* AttachedEngine() const { return m_Engine; }

    // Runs the attached engine's frames: the desktop host until the engine quits; a browser
    // host hands one frame at a time to the browser's frame callback and returns at once.
    virtual void Run() = 0;
    // Opens an address already checked to be http or https; false when the system could not.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Whether the app may end itself (a desktop window; a browser page cannot close).
    virtual bool CanQuit() const = 0;

    bool IsHeadless() const { return m_Window == nullptr; }
    Renderer& GetRenderer() const { return *m_Renderer; }
    // Draws the frame as it stands and returns its pixels.
    Image Capture();
    // A short notice shown over the game for a few seconds (headless: logged).
    void ShowNotice(const std::string& text);
    // The colour behind the world when there is no main camera (which has its own).
    void SetBackground(Color color) { m_Background = color; }

    // Called at the start of every frame after the events are read (e.g. a script runner).
    void AddFrameStartHook(Hook hook) { m_FrameStartHooks.push_back(std::move(hook)); }

    // Reads the frame's events: the window's into focus, size and pause, the rest into Input.
    // False when the app was asked to close.
    bool PollEvents() final;
    // A headless host draws only for a capture.
    void Draw() final;
    void Present() final;

  protected:
    // `window` is nullptr for a headless host. The host draws the world and then the UI of
    // the attached engine; it ends SDL's video when it goes.
    Host(SDL_Window* window, std::unique_ptr<Renderer> renderer);
    // The run attached from now on plays its sound on a device (`dummyDriver`: SDL's silent
    // one, for headless runs).
    void UseAudio(bool dummyDriver) {
        m_Audio = true;
        m_DummyAudio = dummyDriver;
    }
    SDL_Window* Window() const { return m_Window; }
    // Undoes what a host's Open started when it cannot finish: the window, if there is one,
    // and SDL's video.
    static void StopVideo(SDL_Window* window);
    // One frame of the attached engine, as long as the time since the last one.
    void RunFrame();
    FrameClock& Clock() { return m_Clock; }

  private:
    // Before the frame's events are read.
    virtual void BeforeEvents() {}
    // The next event of the frame; false when there is none left.
    virtual bool NextEvent(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }
    // An input event the host takes for itself (true) or adjusts before Input gets it.
    virtual bool TakeEvent(SDL_Event& /*event*/) { return false; }
    // A window event only this host knows; true when it changed whether the app is away.
    virtual bool TakeWindowEvent(const SDL_WindowEvent& event) = 0;
    // Away for a reason of this host's own (a minimised window, a hidden page).
    virtual bool IsAway() const = 0;
    // The system's clipboard, which the attached run of a host with a window copies to and
    // pastes from (a headless run keeps its own).
    virtual Clipboard::System SystemClipboard() const = 0;
    // Screen pixels per unit of the positions Input is handed (see Screen::PixelsPerUnit); 1
    // where the host turns them into pixels itself.
    virtual float PixelsPerUnit() const { return 1.0f; }

    void HandleWindowEvent(const SDL_WindowEvent& event);
    // Losing focus, being away or going to the background pauses the engine and its sound;
    // coming back resumes.
    void UpdatePause();
    Color Background() const;

    SDL_Window* m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Notice> m_Notice;
    FrameClock m_Clock;
    Color m_Background = Color::Black();
    Engine* m_Engine = nullptr;
    bool m_Audio = false;
    bool m_DummyAudio = false;
    bool m_Focused = true;
    bool m_InBackground = false;
    std::vector<Hook> m_FrameStartHooks;
};

} // namespace engine
