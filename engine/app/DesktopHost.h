// The desktop host: SDL with a window (or, headless, SDL's dummy video driver and an off-screen
// target of the same size) and the audio device. A minimised window pauses the game like a
// lost focus. Its loop paces a window to the target frame rate (vsync where the display
// offers it, a sleep in any case); headless frames follow each other at once, each one frame
// long on the game clock.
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

  private:
    DesktopHost(SDL_Window* window, std::unique_ptr<Renderer> renderer)
        : Host(window, std::move(renderer)) {}
    bool NextEvent(SDL_Event& event) override;
    bool TakeWindowEvent(const SDL_WindowEvent& event) override;
    bool IsAway() const override { return m_Minimized; }

    bool m_Minimized = false;
    static constexpr Uint64 HeadlessPumpMs = 50;
    Uint64 m_LastPump = 0;
};

} // namespace engine
