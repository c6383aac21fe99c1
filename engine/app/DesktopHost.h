// The desktop host: SDL with a window (or, headless, SDL's dummy video driver and an off-screen
// target of the same size) and the audio device. A minimised window pauses the game like a
// lost focus. Its loop paces a window to the target frame rate (vsync where the display
// offers it, a sleep in any case); headless frames follow each other at once, each one frame
// long on the game clock. The window is drawn at the display's full pixel density (mouse
// positions, in window points, become pixels), and F11 or Alt+Enter switch it to fullscreen
// and back.
#pragma once

#include "engine/app/Host.h"
#include "engine/render/Renderer.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <memory>
#include <string>

namespace engine {

class DesktopHost : public Host {
  public:
    // nullptr with a logged error when SDL or the window cannot be opened.
    static std::unique_ptr<DesktopHost> Open(const Options& options);

    void Run() override;
    bool OpenUrl(const std::string& url) override;
    bool CanQuit() const override { return true; }

    // F11 and Alt+Enter toggle this; a new window starts windowed.
    bool IsFullscreen() const { return m_Fullscreen; }
    // A mouse event's position (window points) in pixels of a drawable `pixelsPerPoint` times
    // as large; other events are left alone.
    static void PointsToPixels(SDL_Event& event, float pixelsPerPoint);

  private:
    DesktopHost(SDL_Window* window, std::unique_ptr<Renderer> renderer)
        : Host(window, std::move(renderer)) {}
    bool NextEvent(SDL_Event& event) override;
    // The fullscreen keys are the host's alone; mouse positions become pixels.
    bool TakeEvent(SDL_Event& event) override;
    // F11 or Alt+Enter: the window goes fullscreen or back.
    bool HandleFullscreenKey(const SDL_KeyboardEvent& key);
    float PixelsPerPoint() const;
    bool TakeWindowEvent(const SDL_WindowEvent& event) override;
    bool IsAway() const override { return m_Minimized; }
    Clipboard::System SystemClipboard() const override;

    bool m_Minimized = false;
    bool m_Fullscreen = false;
    static constexpr Uint64 HeadlessPumpMs = 50;
    Uint64 m_LastPump = 0;
};

} // namespace engine
