/*
 * Opens SDL, the window or off-screen renderer and the sound, and tears them down in reverse
 * dependency order. In each frame PollEvents comes first, sending window and app events to the
 * pause and size handling and the rest to Input, then running the hooks; Draw and Present follow.
 * Three flags (focus, minimised, background) feed one pause decision that goes to both the sound
 * and the engine.
 */
#include "engine/render/Display.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldPass.h"

#include <SDL.h>

namespace engine {
namespace {

// The display made last. A display clears this on destruction only if it is still the one named,
// so an older one going away leaves a newer one in place.
Display*& CurrentDisplay() {
    static Display* current = nullptr;
    return current;
}

} // namespace

std::unique_ptr<Display> Display::Open(const Options& options) {
    // Override priority beats an SDL_VIDEODRIVER set in the environment. The reset undoes the hint
    // of an earlier headless display in the same process, which would otherwise leave the next one
    // without a window.
    if (options.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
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
        window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, SDL_WINDOW_RESIZABLE);
        if (window == nullptr) {
            Log::Error(std::string("Display: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        renderer = Renderer::CreateForWindow(window);
    }
    // No Display owns the window yet, so it has to be destroyed here.
    if (!renderer) {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        return nullptr;
    }
    std::unique_ptr<Display> display(new Display(window, std::move(renderer)));
    if (options.audio) {
        AudioSystem::Open(options.headless);
        // Remembered so that the destructor closes the sound only if this display opened it.
        display->m_OpenedAudio = true;
    }
    // Takes the renderer's real output size, which need not be the size asked for.
    display->Resize(display->m_Renderer->Width(), display->m_Renderer->Height());
    return display;
}

// The notice is built on m_Renderer, not on the moved-from parameter; this relies on m_Renderer
// being declared before m_Notice.
Display::Display(SDL_Window* window, std::unique_ptr<Renderer> renderer)
    : m_Window(window), m_Renderer(std::move(renderer)),
      m_Notice(std::make_unique<Notice>(*m_Renderer)) {
    m_Renderer->AddPass(Renderer::WorldOrder, [](Renderer& target) { WorldPass::Draw(target); });
    CurrentDisplay() = this;
}

Display::~Display() {
    if (CurrentDisplay() == this) {
        CurrentDisplay() = nullptr;
    }
    if (m_OpenedAudio) {
        AudioSystem::Close();
    }
    // The notice goes first, as its destructor removes a pass from the renderer and destroys a
    // texture made by it. The renderer in turn goes before the window it draws to.
    m_Notice.reset();
    m_Renderer.reset();
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Display* Display::Current() {
    return CurrentDisplay();
}

void Display::ShowNotice(const std::string& text) {
    m_Notice->Show(text);
}

// Returns false once a quit event was read, but still empties the queue and runs the hooks for
// that frame.
bool Display::PollEvents() {
    Input::BeginFrame(Time::DeltaTime());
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
        default:
            Input::HandleEvent(event);
            break;
        }
    }
    // A hook may add hooks, which can move the vector's storage: hence the index and the copy,
    // which keeps the running function alive. A hook added here still runs in this frame.
    for (size_t i = 0; i < m_FrameStartHooks.size(); ++i) {
        Hook hook = m_FrameStartHooks[i];
        hook();
    }
    return keepRunning;
}

bool Display::NextEvent(SDL_Event& event) {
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
    // Takes one event without pumping, so a pushed event is seen on the next read. System events
    // wait for the pump: after one at 1000 ms the next comes at 1050 ms or later.
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

void Display::HandleWindowEvent(const SDL_WindowEvent& event) {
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
    // A minimised window can come back maximised, so either event clears the flag.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Minimized = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resize(m_Renderer->Width(), m_Renderer->Height());
        return;
    default:
        return;
    }
    UpdatePause();
}

// Losing focus, being minimised or going to the background pauses; coming back resumes.
void Display::UpdatePause() {
    // Any one reason is enough to pause: a window that is restored but still without focus stays
    // paused.
    const bool paused = !m_Focused || m_Minimized || m_InBackground;
    AudioSystem::SetPaused(paused);
    if (Engine* engine = Engine::TryCurrent()) {
        engine->SetPaused(paused);
    }
}

// Screen and Input each keep the size and must agree, so they are set together.
void Display::Resize(int width, int height) {
    Screen::SetSize(width, height);
    Input::SetScreenSize(width, height);
}

Color Display::Background() const {
    const Camera* camera = Engine::TryCurrent() != nullptr ? Camera::Main() : nullptr;
    return camera != nullptr ? camera->BackgroundColor() : m_Background;
}

void Display::Draw() {
    if (!IsHeadless()) {
        m_Renderer->DrawFrame(Background());
    }
}

void Display::Present() {
    if (!IsHeadless()) {
        m_Renderer->Present();
    }
}

// Runs the passes itself, since a headless Draw leaves the target untouched.
Image Display::Capture() {
    m_Renderer->DrawFrame(Background());
    return m_Renderer->ReadPixels();
}

} // namespace engine
