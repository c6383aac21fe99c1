/*
 * Hands web addresses to the current host and refuses everything else. OpenUrl checks the address,
 * stores it in the running engine's locals, then passes that stored copy on, so LastOpenedUrl
 * reports it even when the host fails to open it.
 */
#include "engine/app/Application.h"

#include "engine/app/Host.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

struct OpenedUrl {
    std::string url;
};

std::string& LastUrl() {
    return Engine::Current().Locals().Get<OpenedUrl>().url;
}

bool IsWebAddress(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool web = lower.starts_with("https://") || lower.starts_with("http://");
    const bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return web && clean && url.size() > (lower.starts_with("https://") ? 8u : 7u);
}

} // namespace

bool Application::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("Application: refused to open \"" + std::string(url) +
                   "\": only http and https addresses are opened");
        return false;
    }
    LastUrl() = url;
    Host* host = Host::Current();
    if (host == nullptr) {
        Log::Info("Application: would open " + LastUrl());
        return true;
    }
    return host->OpenUrl(LastUrl());
}

const std::string& Application::LastOpenedUrl() {
    return LastUrl();
}

} // namespace engine
