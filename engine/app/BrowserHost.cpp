#include "engine/app/BrowserHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <SDL.h>
#include <emscripten.h>

namespace engine {
namespace {

// The JavaScript below is the page's side; clang-format does not know JavaScript.
// clang-format off

// The page's size in CSS pixels: the canvas takes that size on the page, and that size times
// the display's pixel ratio in pixels drawn.
EM_JS(int, PageWidth, (), { return window.innerWidth | 0; });
EM_JS(int, PageHeight, (), { return window.innerHeight | 0; });

// With noopener the browser gives no handle back, opened or not.
EM_JS(void, OpenTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// The share sheet where the browser can share files, else a download and the clipboard.
// Returns at once; a refusal is logged by the page.
EM_JS(void, ShareInPage,
      (const char* data, int size, const char* name, const char* subject, const char* text), {
    const bytes = HEAPU8.slice(data, data + size);
    const file = new File([bytes], UTF8ToString(name), {type: "image/png"});
    const words = UTF8ToString(text);
    const offer = {files: [file], title: UTF8ToString(subject), text: words};
    if (navigator.canShare && navigator.canShare(offer)) {
        navigator.share(offer).catch(function (error) { console.warn("share: " + error); });
        return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    if (navigator.clipboard) {
        navigator.clipboard.writeText(words).catch(function (error) {
            console.warn("clipboard: " + error);
        });
    }
});

// The page may refuse without a recent key press or click; the refusal is logged.
EM_JS(void, CopyInPage, (const char* text), {
    if (!navigator.clipboard) {
        console.warn("clipboard: this page has none");
        return;
    }
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function (error) {
        console.warn("clipboard: " + error);
    });
});

EM_JS(void, TellScriptEnd, (int code), {
    window.zarvoScript = {finished: true, exitCode: code, at: performance.now()};
});

// clang-format on

} // namespace

std::unique_ptr<BrowserHost> BrowserHost::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("BrowserHost: cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, PageWidth(), PageHeight(),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error(std::string("BrowserHost: cannot open the canvas: ") + SDL_GetError());
        StopVideo(nullptr);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window);
    if (!renderer) {
        StopVideo(window);
        return nullptr;
    }
    std::unique_ptr<BrowserHost> host(new BrowserHost(window, std::move(renderer)));
    if (options.audio) {
        host->UseAudio(false);
    }
    return host;
}

void BrowserHost::Run() {
    if (AttachedEngine() == nullptr) {
        return;
    }
    Clock().Restart();
    // 0 frames per second: the browser's animation frames set the pace.
    emscripten_set_main_loop_arg(Frame, this, 0, 1);
}

void BrowserHost::Frame(void* self) {
    BrowserHost& host = *static_cast<BrowserHost*>(self);
    Engine* engine = host.AttachedEngine();
    if (engine == nullptr || engine->IsQuitting()) {
        emscripten_cancel_main_loop();
        return;
    }
    host.RunFrame();
}

bool BrowserHost::OpenUrl(const std::string& url) {
    OpenTab(url.c_str());
    return true;
}

// The canvas takes the page's size whenever the page changes it (a resized window, a phone
// turned): SDL then reports the new size like a resized desktop window.
void BrowserHost::BeforeEvents() {
    const int width = PageWidth();
    const int height = PageHeight();
    int current = 0;
    int currentHeight = 0;
    SDL_GetWindowSize(Window(), &current, &currentHeight);
    if (width > 0 && height > 0 && (width != current || height != currentHeight)) {
        SDL_SetWindowSize(Window(), width, height);
    }
}

// A page is closed by the browser, not the app: a request to quit is not taken.
bool BrowserHost::NextEvent(SDL_Event& event) {
    while (SDL_PollEvent(&event) != 0) {
        if (event.type != SDL_QUIT) {
            return true;
        }
    }
    return false;
}

// The window's size is in CSS pixels, the mouse's too; the screen is the canvas's pixels.
float BrowserHost::PixelsPerUnit() const {
    int cssWidth = 0;
    SDL_GetWindowSize(Window(), &cssWidth, nullptr);
    return cssWidth > 0 ? static_cast<float>(GetRenderer().Width()) / static_cast<float>(cssWidth)
                        : 1.0f;
}

// A hidden page (another tab, a minimised window) pauses like a page without focus.
bool BrowserHost::TakeWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_HIDDEN:
        m_Hidden = true;
        return true;
    case SDL_WINDOWEVENT_SHOWN:
        m_Hidden = false;
        return true;
    default:
        return false;
    }
}

bool BrowserHost::ShareFile(const std::filesystem::path& attachment, std::string_view subject,
                            std::string_view text) {
    const base::Result<std::string> bytes = AtomicFile::Read(attachment);
    if (!bytes) {
        Log::Error("Share: " + bytes.Error());
        return false;
    }
    const std::string name = attachment.filename().string();
    const std::string title(subject);
    const std::string words(text);
    ShareInPage(bytes->data(), static_cast<int>(bytes->size()), name.c_str(), title.c_str(),
                words.c_str());
    return true;
}

Clipboard::System BrowserHost::SystemClipboard() const {
    Clipboard::System system;
    system.copy = [](const std::string& text) {
        CopyInPage(text.c_str());
        return true;
    };
    return system;
}

void BrowserHost::ReportScriptEnd(int exitCode) {
    TellScriptEnd(exitCode);
}

} // namespace engine
