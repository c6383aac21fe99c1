#include "engine/app/Host.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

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
}

void Host::Detach() {
    if (m_Engine != nullptr) {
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
    AudioSystem::SetPaused(paused);
    if (m_Engine != nullptr) {
        m_Engine->SetPaused(paused);
    }
}

} // namespace engine
