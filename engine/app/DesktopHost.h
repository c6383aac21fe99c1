// The desktop host: SDL with a window (or, headless, SDL's dummy video driver and an off-screen
// target of the same size) and the audio device. At the start of each frame it reads the
// events into Input, reports the app's pause and resume (holding the sound meanwhile) and
// follows window resizes; after the updates it draws the frame and shows it. Its loop paces a
// window to the target frame rate (vsync where the display offers it, a sleep in any case);
// headless frames follow each other at once, each one frame long on the game clock. A
// headless host draws only when a capture asks for the frame. The window is drawn at the
// display's full pixel density (mouse positions, in window points, become pixels), and F11 or
// Alt+Enter switch it to fullscreen and back.
#pragma once

#include "engine/app/FrameClock.h"
#include "engine/app/Host.h"
#include "engine/render/Color.h"
#include "engine/render/Notice.h"
#include "engine/render/Renderer.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <memory>
#include <string>

namespace engine {

class DesktopHost : public Host {
  public:
    struct Options {
        bool headless = true;
        int width = 540;
        int height = 960;
        std::string title = "Zarvo Car Jump";
        // Without a device the run is silent and sounds are only timed: headless runs that
        // nobody listens to (simulations) start and end faster without one.
        bool audio = true;
    };

    // nullptr with a logged error when SDL or the window cannot be opened.
    static std::unique_ptr<DesktopHost> Open(const Options& options);
    ~DesktopHost() override;

    void Run() override;
    bool IsHeadless() const override { return m_Window == nullptr; }
    Renderer& GetRenderer() override { return *m_Renderer; }
    Image Capture() override;
    void ShowNotice(const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
    bool CanQuit() const override { return true; }

    // F11 and Alt+Enter toggle this; a new window starts windowed.
    bool IsFullscreen() const { return m_Fullscreen; }
    // A mouse event's position (window points) in pixels of a drawable `pixelsPerPoint` times
    // as large; other events are left alone.
    static void PointsToPixels(SDL_Event& event, float pixelsPerPoint);

    // The colour behind the world when there is no main camera (which has its own).
    void SetBackground(Color color) { m_Background = color; }

    bool PollEvents() override;
    void Draw() override;
    void Present() override;

  private:
    DesktopHost(SDL_Window* window, std::unique_ptr<Renderer> renderer);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    // F11 or Alt+Enter: the window goes fullscreen or back; the keys are the host's alone.
    bool HandleFullscreenKey(const SDL_KeyboardEvent& key);
    float PixelsPerPoint() const;
    void UpdatePause();
    bool NextEvent(SDL_Event& event);
    Color Background() const;
    void Resize(int width, int height);

    SDL_Window* m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Notice> m_Notice;
    FrameClock m_Clock;
    Color m_Background = Color::Black();
    bool m_Focused = true;
    bool m_Minimized = false;
    bool m_InBackground = false;
    bool m_Fullscreen = false;
    static constexpr Uint64 HeadlessPumpMs = 50;
    Uint64 m_LastPump = 0;
};

} // namespace engine
