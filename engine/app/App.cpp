/*
 * Opens the host, then builds an engine to fit it and attaches the two. The constructor signals
 * failure by leaving the host empty, which Open turns into nullptr.
 */
#include "engine/app/App.h"

namespace engine {

std::unique_ptr<App> App::Open(const Options& options) {
    std::unique_ptr<App> app(new App(options));
    if (!app->m_Host) {
        return nullptr;
    }
    return app;
}

App::App(const Options& options) {
    m_Host = PlatformHost::Open(options);
    if (!m_Host) {
        return;
    }
    Engine::Options engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.frameRate = options.frameRate;
    engineOptions.dataFolder = options.dataFolder;
    // The size comes from the renderer that was opened, not from the one requested.
    engineOptions.width = m_Host->GetRenderer().Width();
    engineOptions.height = m_Host->GetRenderer().Height();
    m_Engine = std::make_unique<Engine>(engineOptions);
    m_Host->Attach(*m_Engine);
}

App::~App() {
    if (m_Host) {
        // Detached first, so the host no longer holds the engine when it is destroyed.
        m_Host->Detach();
    }
    m_Engine.reset();
    m_Host.reset();
}

} // namespace engine
