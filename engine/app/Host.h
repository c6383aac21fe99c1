// The platform a run is shown through. A host owns the window (or an off-screen target), the
// event pump, focus and background handling, the audio device and the frame clock, and it
// decides when frames run: the desktop host loops, a browser host is called by the browser
// once per animation frame. The engine calls back into it within a frame (PollEvents, Draw,
// Present); render/ only draws.
#pragma once

#include "engine/core/FramePresenter.h"
#include "engine/render/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Renderer;

class Host : public FramePresenter {
  public:
    using Hook = std::function<void()>;

    Host();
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

    virtual bool IsHeadless() const = 0;
    virtual Renderer& GetRenderer() = 0;
    // Draws the frame as it stands and returns its pixels.
    virtual Image Capture() = 0;
    // A short notice shown over the game for a few seconds (headless: logged).
    virtual void ShowNotice(const std::string& text) = 0;
    // Opens an address already checked to be http or https; false when the system could not.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Whether the app may end itself (a desktop window; a browser page cannot close).
    virtual bool CanQuit() const = 0;

    // Called at the start of every frame after the events are read (e.g. a script runner).
    void AddFrameStartHook(Hook hook) { m_FrameStartHooks.push_back(std::move(hook)); }

  protected:
    // The run attached from now on plays its sound on a device (`dummyDriver`: SDL's silent
    // one, for headless runs).
    void UseAudio(bool dummyDriver) {
        m_Audio = true;
        m_DummyAudio = dummyDriver;
    }
    // For PollEvents of a derived host: the hooks, once the frame's events are in.
    void RunFrameStartHooks();
    // The app went to the background or came back: pauses the engine and its sound.
    void SetPaused(bool paused);

  private:
    Engine* m_Engine = nullptr;
    bool m_Audio = false;
    bool m_DummyAudio = false;
    std::vector<Hook> m_FrameStartHooks;
};

} // namespace engine
