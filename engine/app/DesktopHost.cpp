#include "engine/app/DesktopHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldPass.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <cmath>

namespace engine {

std::unique_ptr<DesktopHost> DesktopHost::Open(const Options& options) {
    if (options.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The click that brings the window back to the front is a click in the game too: without
    // this, SDL drops it and the player has to click twice.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Headless runs use SDL's dummy video driver: no window, but events and a clipboard.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Display: cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    if (options.headless) {
        renderer = Renderer::CreateOffscreen(options.width, options.height);
    } else {
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            Log::Error(std::string("Display: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        renderer = Renderer::CreateForWindow(window);
    }
    if (!renderer) {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        return nullptr;
    }
    std::unique_ptr<DesktopHost> display(new DesktopHost(window, std::move(renderer)));
    if (options.audio) {
        display->UseAudio(options.headless);
    }
    return display;
}

DesktopHost::DesktopHost(SDL_Window* window, std::unique_ptr<Renderer> renderer)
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

DesktopHost::~DesktopHost() {
    Detach();
    m_Notice.reset();
    m_Renderer.reset();
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopHost::Run() {
    Engine* engine = AttachedEngine();
    if (engine == nullptr) {
        return;
    }
    if (IsHeadless()) {
        engine->Run();
        return;
    }
    m_Clock.Restart();
    while (!engine->IsQuitting()) {
        const int rate = Time::TargetFrameRate();
        engine->Frame(m_Clock.Tick(rate, Engine::MaxFrameSeconds));
        // After a present that waited for the display this is due at once.
        m_Clock.WaitForNextFrame(rate);
    }
}

bool DesktopHost::OpenUrl(const std::string& url) {
    if (IsHeadless()) {
        Log::Info("Application: would open " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Application: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void DesktopHost::ShowNotice(const std::string& text) {
    m_Notice->Show(text);
}

bool DesktopHost::PollEvents() {
    bool keepRunning = true;
    SDL_Event event;
    while (NextEvent(event)) {
        switch (event.type) {
        case SDL_QUIT:
            keepRunning = false;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            m_InBackground = true;
            UpdatePause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m_InBackground = false;
            UpdatePause();
            break;
        case SDL_KEYDOWN:
            if (!HandleFullscreenKey(event.key)) {
                Input::HandleEvent(event);
            }
            break;
        default:
            PointsToPixels(event, PixelsPerPoint());
            Input::HandleEvent(event);
            break;
        }
    }
    RunFrameStartHooks();
    return keepRunning;
}

bool DesktopHost::NextEvent(SDL_Event& event) {
    if (!IsHeadless()) {
        return SDL_PollEvent(&event) != 0;
    }
    // Headless, only pushed events (scripts, tests) and a signal to quit arrive: the queue is
    // read every frame, the system is asked now and then, as asking costs more than a frame.
    const Uint64 now = SDL_GetTicks64();
    if (now - m_LastPump >= HeadlessPumpMs) {
        m_LastPump = now;
        SDL_PumpEvents();
    }
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

void DesktopHost::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_Focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_Focused = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Minimized = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resize(m_Renderer->Width(), m_Renderer->Height());
        m_Renderer->Invalidate();
        return;
    case SDL_WINDOWEVENT_EXPOSED:
        m_Renderer->Invalidate();
        return;
    default:
        return;
    }
    UpdatePause();
}

bool DesktopHost::HandleFullscreenKey(const SDL_KeyboardEvent& key) {
    const bool altEnter = (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
                          (key.keysym.mod & KMOD_ALT) != 0;
    if (key.keysym.sym != SDLK_F11 && !altEnter) {
        return false;
    }
    if (key.repeat != 0) {
        return true;
    }
    m_Fullscreen = !m_Fullscreen;
    if (m_Window != nullptr &&
        SDL_SetWindowFullscreen(m_Window, m_Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Display: cannot change to or from fullscreen: ") + SDL_GetError());
        m_Fullscreen = !m_Fullscreen;
    }
    return true;
}

float DesktopHost::PixelsPerPoint() const {
    int points = 0;
    if (m_Window != nullptr) {
        SDL_GetWindowSize(m_Window, &points, nullptr);
    }
    return points > 0 ? static_cast<float>(m_Renderer->Width()) / static_cast<float>(points) : 1.0f;
}

void DesktopHost::PointsToPixels(SDL_Event& event, float pixelsPerPoint) {
    const auto scale = [pixelsPerPoint](Sint32& value) {
        value = static_cast<Sint32>(std::lround(static_cast<float>(value) * pixelsPerPoint));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        scale(event.button.x);
        scale(event.button.y);
        break;
    case SDL_MOUSEMOTION:
        scale(event.motion.x);
        scale(event.motion.y);
        scale(event.motion.xrel);
        scale(event.motion.yrel);
        break;
    default:
        break;
    }
}

// Losing focus, being minimised or going to the background pauses; coming back resumes.
void DesktopHost::UpdatePause() {
    SetPaused(!m_Focused || m_Minimized || m_InBackground);
}

void DesktopHost::Resize(int width, int height) {
    Screen::SetSize(width, height);
}

Color DesktopHost::Background() const {
    const Camera* camera = AttachedEngine() != nullptr ? Camera::Main() : nullptr;
    return camera != nullptr ? camera->BackgroundColor() : m_Background;
}

void DesktopHost::Draw() {
    if (!IsHeadless()) {
        m_Renderer->DrawFrame(Background());
    }
}

void DesktopHost::Present() {
    if (!IsHeadless()) {
        m_Renderer->Present();
    }
}

Image DesktopHost::Capture() {
    m_Renderer->DrawFrame(Background(), true);
    return m_Renderer->ReadPixels();
}

} // namespace engine
