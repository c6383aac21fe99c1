// The engine's HTTP client. Send() hands a request to the background worker and returns at
// once; Poll(), called by the frame loop every frame, runs the completion of every request
// that finished since, on the calling (main) thread. Use it from one thread only.
#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpSettings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace engine {

// Where the transfers run: a background thread with curl, or in a browser its own HTTP stack.
#ifdef __EMSCRIPTEN__
class FetchWorker;
using HttpBackend = FetchWorker;
#else
class HttpWorker;
using HttpBackend = HttpWorker;
#endif

class HttpClient {
  public:
    using Completion = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpSettings settings = {});
    // Unfinished requests are abandoned; their completions are never called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The current run's client, which its frame loop polls; a run's unfinished requests end
    // with it.
    static HttpClient& Current();

    // Applies to requests sent from now on.
    void Configure(HttpSettings settings);
    const HttpSettings& Settings() const { return m_Settings; }

    // Every request sent gets exactly one call of its completion, from a later Poll().
    void Send(HttpRequest request, Completion completion);
    // Runs the completions of the requests finished so far; returns how many ran.
    std::size_t Poll();
    // Requests sent whose completion has not run yet.
    std::size_t Pending() const { return m_Completions.size(); }

  private:
    HttpSettings m_Settings;
    std::uint64_t m_NextId = 1;
    std::unordered_map<std::uint64_t, Completion> m_Completions;
    // Handed over by the worker, completion not yet run.
    std::deque<std::pair<std::uint64_t, HttpResponse>> m_Ready;
    std::unique_ptr<HttpBackend> m_Worker; // started by the first Send()
};

} // namespace engine
