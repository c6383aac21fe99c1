#include "engine/app/BrowserHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldPass.h"
#include "engine/ui/EventSystem.h"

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
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<BrowserHost> host(new BrowserHost(window, std::move(renderer)));
    if (options.audio) {
        host->UseAudio(false);
    }
    return host;
}

BrowserHost::BrowserHost(SDL_Window* window, std::unique_ptr<Renderer> renderer)
    : m_Window(window), m_Renderer(std::move(renderer)),
      m_Notice(std::make_unique<Notice>(*m_Renderer)) {
    m_Renderer->AddPass(Renderer::WorldOrder, [this](Renderer& target) {
        if (Engine* engine = AttachedEngine()) {
            WorldPass::Draw(target, engine->Scenes());
        }
    });
    m_Renderer->AddPass(Renderer::UiOrder, [this](Renderer& target) {
        if (Engine* engine = AttachedEngine()) {
            engine->Ui().DrawAll(target);
        }
    });
}

BrowserHost::~BrowserHost() {
    Detach();
    m_Notice.reset();
    m_Renderer.reset();
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void BrowserHost::Run() {
    if (AttachedEngine() == nullptr) {
        return;
    }
    m_Clock.Restart();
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
    engine->Frame(host.m_Clock.Tick(Time::TargetFrameRate(), Engine::MaxFrameSeconds));
}

bool BrowserHost::OpenUrl(const std::string& url) {
    OpenTab(url.c_str());
    return true;
}

void BrowserHost::ShowNotice(const std::string& text) {
    m_Notice->Show(text);
}

bool BrowserHost::PollEvents() {
    Input::BeginFrame(Time::DeltaTime());
    FollowPageSize();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window);
        } else if (event.type != SDL_QUIT) { // a page is closed by the browser, not the app
            Input::HandleEvent(event);
        }
    }
    RunFrameStartHooks();
    return true;
}

// The canvas takes the page's size whenever the page changes it (a resized window, a phone
// turned): SDL then reports the new size like a resized desktop window.
void BrowserHost::FollowPageSize() {
    const int width = PageWidth();
    const int height = PageHeight();
    int current = 0;
    int currentHeight = 0;
    SDL_GetWindowSize(m_Window, &current, &currentHeight);
    if (width > 0 && height > 0 && (width != current || height != currentHeight)) {
        SDL_SetWindowSize(m_Window, width, height);
    }
}

void BrowserHost::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_Focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_Focused = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        m_Hidden = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        m_Hidden = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resize(m_Renderer->Width(), m_Renderer->Height());
        m_Renderer->Invalidate();
        return;
    default:
        return;
    }
    UpdatePause();
}

// A hidden page (another tab, a minimised window) or a page without focus pauses; coming
// back resumes.
void BrowserHost::UpdatePause() {
    SetPaused(!m_Focused || m_Hidden);
}

// The window's size is in CSS pixels, the mouse's too; the screen is the canvas's pixels.
void BrowserHost::Resize(int width, int height) {
    int cssWidth = 0;
    SDL_GetWindowSize(m_Window, &cssWidth, nullptr);
    Screen::SetSize(width, height,
                    cssWidth > 0 ? static_cast<float>(width) / static_cast<float>(cssWidth) : 1.0f);
}

Color BrowserHost::Background() const {
    const Camera* camera = AttachedEngine() != nullptr ? Camera::Main() : nullptr;
    return camera != nullptr ? camera->BackgroundColor() : m_Background;
}

void BrowserHost::Draw() {
    m_Renderer->DrawFrame(Background());
}

void BrowserHost::Present() {
    m_Renderer->Present();
}

Image BrowserHost::Capture() {
    m_Renderer->DrawFrame(Background(), true);
    return m_Renderer->ReadPixels();
}

bool BrowserHost::ShareFile(const std::filesystem::path& attachment, std::string_view subject,
                            std::string_view text) {
    std::string bytes;
    if (!AtomicFile::Read(attachment, bytes)) {
        Log::Error("Share: cannot read " + attachment.string());
        return false;
    }
    const std::string name = attachment.filename().string();
    const std::string title(subject);
    const std::string words(text);
    ShareInPage(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), title.c_str(),
                words.c_str());
    return true;
}

void BrowserHost::CopyText(const std::string& text) {
    CopyInPage(text.c_str());
}

void BrowserHost::ReportScriptEnd(int exitCode) {
    TellScriptEnd(exitCode);
}

} // namespace engine
