// What the HTTP client and its backend (HttpWorker on the desktop, FetchWorker in a browser)
// hand each other: a request to send with the client's id for it and the settings it goes
// out with, and a response with the id of its request. Finished responses wait in a
// FinishedList, guarded, so the backend may add to it from its own thread, until the client
// takes them all.
#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpSettings.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

struct HttpJob {
    std::uint64_t id;
    HttpRequest request;
    HttpSettings settings;
};

struct HttpFinished {
    std::uint64_t id;
    HttpResponse response;
};

class FinishedList {
  public:
    void Add(std::uint64_t id, HttpResponse response);
    // The responses added since the last call, in the order they were added.
    std::vector<HttpFinished> TakeAll();

  private:
    std::mutex m_Mutex;
    std::vector<HttpFinished> m_Finished;
};

} // namespace engine
