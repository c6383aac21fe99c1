// The window layer the engine loop presents through: it opens SDL, the window (or, headless,
// an off-screen target of the same size) and the audio device; at the start of each frame it
// reads events into Input, reports the app's pause and resume (holding the sound meanwhile),
// and follows window resizes;
// after the updates it draws the frame and shows it. A headless display draws only when a
// capture asks for the frame, so headless games run at full speed.
#pragma once

#include "engine/core/FramePresenter.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Notice.h"
#include "engine/render/Renderer.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Display : public FramePresenter {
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
    using Hook = std::function<void()>;

    // nullptr with a logged error when SDL or the window cannot be opened.
    static std::unique_ptr<Display> Open(const Options& options);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display() override;

    static Display* Current();
    Renderer& GetRenderer() { return *m_Renderer; }
    bool IsHeadless() const { return m_Window == nullptr; }
    // The colour behind the world when there is no main camera (which has its own).
    void SetBackground(Color color) { m_Background = color; }

    // Called at the start of every frame after input is read (e.g. a script runner).
    void AddFrameStartHook(Hook hook) { m_FrameStartHooks.push_back(std::move(hook)); }
    // A short notice shown over the game for a few seconds (headless: logged).
    void ShowNotice(const std::string& text);

    bool PollEvents() override;
    void Draw() override;
    void Present() override;

    // Draws the frame as it stands and returns its pixels.
    Image Capture();

  private:
    Display(SDL_Window* window, std::unique_ptr<Renderer> renderer);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void UpdatePause();
    bool NextEvent(SDL_Event& event);
    Color Background() const;
    void Resize(int width, int height);

    SDL_Window* m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Notice> m_Notice;
    Color m_Background = Color::Black();
    std::vector<Hook> m_FrameStartHooks;
    bool m_Focused = true;
    bool m_Minimized = false;
    bool m_InBackground = false;
    bool m_OpenedAudio = false;
    static constexpr Uint64 HeadlessPumpMs = 50;
    Uint64 m_LastPump = 0;
};

} // namespace engine
