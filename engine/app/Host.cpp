/*
 * Connects one engine to a window, a renderer and the audio device, whatever the platform. Attach
 * makes the host the engine's presenter; after that RunFrame passes the engine the measured time,
 * PollEvents sorts SDL's events between the window, the pause state and Input, and Draw and
 * Present show the result. Derived hosts supply the event source and the platform's own reasons to
 * pause. A single global pointer holds the open host.
 */
#include "engine/app/Host.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/Camera.h"
#include "engine/render/Notice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldPass.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <stdexcept>

namespace engine {
namespace {

Host* g_Current = nullptr;

} // namespace

Host::Host(SDL_Window* window, std::unique_ptr<Renderer> renderer)
    : m_Window(window), m_Renderer(std::move(renderer)),
      m_Notice(std::make_unique<Notice>(*m_Renderer)) {
    if (g_Current != nullptr) {
        throw std::logic_error("only one host may be open at a time");
    }
    g_Current = this;
    // The passes stay registered for the renderer's whole life, while engines come and go, so each
    // looks m_Engine up when it draws.
    m_Renderer->AddPass(Renderer::WorldOrder, [this](Renderer& target) {
        if (m_Engine != nullptr) {
            WorldPass::Draw(target, m_Engine->Scenes());
        }
    });
    m_Renderer->AddPass(Renderer::UiOrder, [this](Renderer& target) {
        if (m_Engine != nullptr) {
            m_Engine->Ui().DrawAll(target);
        }
    });
}

Host::~Host() {
    // The order matters: the engine lets go of the host first, then the notice goes before the
    // renderer it refers to, and the renderer before its window.
    Detach();
    g_Current = nullptr;
    m_Notice.reset();
    m_Renderer.reset();
    StopVideo(m_Window);
}

void Host::StopVideo(SDL_Window* window) {
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    // Balances the SDL_InitSubSystem call made when a host opens; SDL counts these, so each
    // successful start needs one stop.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Host* Host::Current() {
    return g_Current;
}

void Host::Attach(Engine& engine) {
    // An engine attached earlier is released first, with its audio closed, before the new one
    // takes its place.
    Detach();
    m_Engine = &engine;
    engine.SetPresenter(this);
    Screen::SetSize(m_Renderer->Width(), m_Renderer->Height(), PixelsPerUnit());
    if (!IsHeadless()) {
        Clipboard::UseSystem(SystemClipboard());
    }
    if (m_Audio) {
        AudioSystem::Open(m_DummyAudio);
    }
}

void Host::Detach() {
    if (m_Engine != nullptr) {
        if (m_Audio) {
            AudioSystem::Close();
        }
        m_Engine->SetPresenter(nullptr);
        m_Engine = nullptr;
    }
}

void Host::RunFrame() {
    // Needs an attached engine, as the pointer is not checked here. The tick is capped at
    // MaxFrameSeconds, so a long stall reaches the game as one short step.
    m_Engine->Frame(m_Clock.Tick(Time::TargetFrameRate(), Engine::MaxFrameSeconds));
}

Image Host::Capture() {
    // Draws a fresh frame before reading, so a capture also works headless, where Draw does
    // nothing.
    m_Renderer->DrawFrame(Background(), true);
    return m_Renderer->ReadPixels();
}

void Host::ShowNotice(const std::string& text) {
    m_Notice->Show(text);
}

bool Host::PollEvents() {
    BeforeEvents();
    bool keepRunning = true;
    SDL_Event event;
    while (NextEvent(event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after a quit: the remaining events are still handled and the hooks
            // still run before false is returned.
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
            if (!TakeEvent(event)) {
                Input::HandleEvent(event);
            }
            break;
        }
    }
    // The hooks run once the frame's events are in (a script runner pushes its own).
    for (size_t i = 0; i < m_FrameStartHooks.size(); ++i) {
        // Runs a copy, so a hook that changes the list does not destroy itself while running. The
        // size is read again each round, so a hook added meanwhile runs in this same frame.
        Hook hook = m_FrameStartHooks[i];
        hook();
    }
    return keepRunning;
}

void Host::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_Focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_Focused = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The renderer's size is used, not the event's, which is in window units and can be
        // smaller than the pixels drawn.
        Screen::SetSize(m_Renderer->Width(), m_Renderer->Height(), PixelsPerUnit());
        m_Renderer->Invalidate();
        return;
    case SDL_WINDOWEVENT_EXPOSED:
        m_Renderer->Invalidate();
        return;
    default:
        if (!TakeWindowEvent(event)) {
            return;
        }
        break;
    }
    UpdatePause();
}

void Host::UpdatePause() {
    if (m_Engine != nullptr) {
        // Any one reason is enough to pause: a window that regains focus while the host still
        // counts as away stays paused.
        const bool paused = !m_Focused || m_InBackground || IsAway();
        AudioSystem::SetPaused(paused);
        m_Engine->SetPaused(paused);
    }
}

Color Host::Background() const {
    const Camera* camera = m_Engine != nullptr ? Camera::Main() : nullptr;
    return camera != nullptr ? camera->BackgroundColor() : m_Background;
}

void Host::Draw() {
    if (!IsHeadless()) {
        m_Renderer->DrawFrame(Background());
    }
}

void Host::Present() {
    if (!IsHeadless()) {
        m_Renderer->Present();
    }
}

} // namespace engine
