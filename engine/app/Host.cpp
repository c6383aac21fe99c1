#include "engine/app/Host.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <stdexcept>

namespace engine {
namespace {

Host* g_Current = nullptr;

} // namespace

Host::Host() {
    if (g_Current != nullptr) {
        throw std::logic_error("only one host may be open at a time");
    }
    g_Current = this;
}

Host::~Host() {
    Detach();
    g_Current = nullptr;
}

Host* Host::Current() {
    return g_Current;
}

void Host::Attach(Engine& engine) {
    Detach();
    m_Engine = &engine;
    engine.SetPresenter(this);
    Screen::SetSize(GetRenderer().Width(), GetRenderer().Height());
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

void Host::RunFrameStartHooks() {
    for (size_t i = 0; i < m_FrameStartHooks.size(); ++i) {
        Hook hook = m_FrameStartHooks[i];
        hook();
    }
}

void Host::SetPaused(bool paused) {
    if (m_Engine != nullptr) {
        AudioSystem::SetPaused(paused);
        m_Engine->SetPaused(paused);
    }
}

} // namespace engine
