// The HTTP client's work in a browser: every request goes to the browser's own HTTP stack
// through emscripten's Fetch API. The browser runs the transfers and calls back on the main
// thread between frames; the answers wait here until the client takes them, so completions
// still run from HttpClient::Poll() within a frame, as on the desktop. Browser builds only.
#pragma once

#include "engine/net/FinishedList.h"

#include <map>
#include <memory>
#include <vector>

struct emscripten_fetch_t;

namespace engine {

class FetchWorker {
  public:
    FetchWorker();
    // Transfers still running are abandoned without a response.
    ~FetchWorker();
    FetchWorker(const FetchWorker&) = delete;
    FetchWorker& operator=(const FetchWorker&) = delete;

    void Submit(HttpJob job);
    // The responses finished since the last call, in the order they finished.
    std::vector<HttpFinished> TakeFinished() { return m_Finished.TakeAll(); }

  private:
    struct Transfer;
    static void OnDone(emscripten_fetch_t* fetch);
    static void OnProgress(emscripten_fetch_t* fetch);

    // By fetch; the request's headers and body must live as long as the transfer.
    std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> m_Running;
    FinishedList m_Finished;
};

} // namespace engine
