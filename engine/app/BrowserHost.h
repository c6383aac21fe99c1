// The browser host: the app in a web page, drawn into the page's canvas through SDL's
// emscripten backend (WebGL). The browser drives the frames: each animation frame runs one
// engine frame, as long as the time since the last. The canvas fills the page and follows
// its size; the page losing visibility or focus pauses the game. Sound starts with the
// player's first key press, click or touch (browsers keep audio suspended until then).
// Links open in a new tab; sharing uses the browser's share sheet where it has one, else a
// download of the picture and the text on the clipboard; copied texts go to the page's
// clipboard. Browser builds only.
#pragma once

#include "engine/app/Host.h"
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
    // nullptr with a logged error when SDL or the canvas cannot be opened. The page gives the
    // size and a browser always shows the run: only the title and the sound are taken.
    static std::unique_ptr<BrowserHost> Open(const Options& options);

    // Hands the frames to the browser's animation frames and never returns. The caller's
    // stack does not survive (emscripten unwinds it to give control back to the browser), so
    // whatever the frames use must live on the heap; objects there are never destroyed.
    void Run() override;
    bool OpenUrl(const std::string& url) override;
    bool CanQuit() const override { return false; }

    // Offers `attachment` and `text` to the browser's share sheet, or else downloads the
    // attachment and copies the text to the clipboard; false when the file cannot be read.
    static bool ShareFile(const std::filesystem::path& attachment, std::string_view subject,
                          std::string_view text);
    // Tells the page a scripted run ended, with its exit code (the page's zarvoScript).
    static void ReportScriptEnd(int exitCode);

  private:
    BrowserHost(SDL_Window* window, std::unique_ptr<Renderer> renderer)
        : Host(window, std::move(renderer)) {}
    static void Frame(void* host);
    // The canvas takes the page's size whenever the page changes it.
    void BeforeEvents() override;
    bool NextEvent(SDL_Event& event) override;
    bool TakeWindowEvent(const SDL_WindowEvent& event) override;
    bool IsAway() const override { return m_Hidden; }
    // Copies go to the page's clipboard; a page's cannot be read at once, so a paste inserts
    // what the run copied last.
    Clipboard::System SystemClipboard() const override;
    float PixelsPerUnit() const override;

    bool m_Hidden = false;
};

} // namespace engine
