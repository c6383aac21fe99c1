/*
 * Gives each request an id, files its completion under that id and passes the job to the backend.
 * Poll moves finished responses into m_Ready, then pairs each with its completion by id.
 * Completions therefore run only inside Poll.
 */
#include "engine/net/HttpClient.h"

#ifdef __EMSCRIPTEN__
#include "engine/net/FetchWorker.h"
#else
#include "engine/net/HttpWorker.h"
#endif

namespace engine {

HttpClient::HttpClient(HttpSettings settings) : m_Settings(std::move(settings)) {
#ifndef __EMSCRIPTEN__
    HttpWorker::InitialiseLibrary();
#endif
}

// Defined here because destroying m_Worker needs the backend's full type, which the header only
// declares.
HttpClient::~HttpClient() = default;

void HttpClient::Configure(HttpSettings settings) {
    m_Settings = std::move(settings);
}

void HttpClient::Send(HttpRequest request, Completion completion) {
    if (!m_Worker) {
        m_Worker = std::make_unique<HttpBackend>();
    }
    const std::uint64_t id = m_NextId++;
    m_Completions.emplace(id, std::move(completion));
    // The job carries its own copy of the settings, so a later Configure leaves it alone.
    m_Worker->Submit({id, std::move(request), m_Settings});
}

std::size_t HttpClient::Poll() {
    if (!m_Worker) {
        return 0;
    }
    for (HttpFinished& finished : m_Worker->TakeFinished()) {
        m_Ready.emplace_back(finished.id, std::move(finished.response));
    }
    // One at a time, so a completion that throws leaves the others for the next Poll().
    std::size_t ran = 0;
    while (!m_Ready.empty()) {
        auto [id, response] = std::move(m_Ready.front());
        m_Ready.pop_front();
        const auto found = m_Completions.find(id);
        if (found == m_Completions.end()) {
            continue;
        }
        Completion completion = std::move(found->second);
        // Erased before the call, so a completion may send new requests, and one that throws is
        // not run twice.
        m_Completions.erase(found);
        if (completion) {
            completion(response);
        }
        // An empty completion counts too.
        ++ran;
    }
    return ran;
}

} // namespace engine
