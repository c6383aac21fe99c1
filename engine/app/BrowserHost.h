// The browser host: the app in a web page, drawn into the page's canvas through SDL's
// emscripten backend (WebGL). The browser drives the frames: each animation frame runs one
// engine frame, as long as the time since the last. The canvas fills the page and follows
// its size; the page losing visibility or focus pauses the game. Sound starts with the
// player's first key press, click or touch (browsers keep audio suspended until then).
// Links open in a new tab; sharing uses the browser's share sheet where it has one, else a
// download of the picture and the text on the clipboard; copied texts go to the page's
// clipboard. Browser builds only.
#pragma once

#include "engine/app/FrameClock.h"
#include "engine/app/Host.h"
#include "engine/render/Color.h"
#include "engine/render/Notice.h"
#include "engine/render/Renderer.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class BrowserHost : public Host {
  public:
    struct Options {
        std::string title = "Zarvo Car Jump";
        bool audio = true;
    };

    // nullptr with a logged error when SDL or the canvas cannot be opened.
    static std::unique_ptr<BrowserHost> Open(const Options& options);
    ~BrowserHost() override;

    // Hands the frames to the browser's animation frames and never returns. The caller's
    // stack does not survive (emscripten unwinds it to give control back to the browser), so
    // whatever the frames use must live on the heap; objects there are never destroyed.
    void Run() override;
    bool IsHeadless() const override { return false; }
    Renderer& GetRenderer() override { return *m_Renderer; }
    Image Capture() override;
    void ShowNotice(const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
    bool CanQuit() const override { return false; }

    bool PollEvents() override;
    void Draw() override;
    void Present() override;

    // Offers `attachment` and `text` to the browser's share sheet, or else downloads the
    // attachment and copies the text to the clipboard; false when the file cannot be read.
    static bool ShareFile(const std::filesystem::path& attachment, std::string_view subject,
                          std::string_view text);
    // Puts `text` on the page's clipboard; the browser answers later.
    static void CopyText(const std::string& text);
    // Tells the page a scripted run ended, with its exit code (the page's zarvoScript).
    static void ReportScriptEnd(int exitCode);

  private:
    BrowserHost(SDL_Window* window, std::unique_ptr<Renderer> renderer);
    static void Frame(void* host);
    void FollowPageSize();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void UpdatePause();
    void Resize(int width, int height);
    Color Background() const;

    SDL_Window* m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Notice> m_Notice;
    FrameClock m_Clock;
    Color m_Background = Color::Black();
    bool m_Focused = true;
    bool m_Hidden = false;
};

} // namespace engine
