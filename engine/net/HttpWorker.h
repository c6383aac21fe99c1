// The HTTP client's background work: one thread drives every transfer through one curl
// multi handle. Requests come in through a guarded list and finished responses go out
// through a FinishedList; nothing else is shared with the thread that owns the worker.
#pragma once

#include "engine/net/FinishedList.h"
#include "engine/net/TrustStore.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpTransfer;

class HttpWorker {
  public:
    // Sets up curl and TLS once per process. The TLS library tears itself down at exit, so
    // whatever owns a worker for the whole run calls this before it is constructed itself:
    // the worker thread then ends before that teardown.
    static void InitialiseLibrary();

    HttpWorker();
    // Stops at once: transfers still running are abandoned without a response.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void Submit(HttpJob job);
    // The responses finished since the last call, in the order they finished.
    std::vector<HttpFinished> TakeFinished() { return m_Finished.TakeAll(); }

  private:
    void Run();
    void StartIncoming();
    void CollectDone();
    // What the transfers trusting `caFile` share: TLS sessions, so a new connection to a
    // server seen before resumes its session instead of a full handshake. One per set of
    // trusted certificates: a session verified under one must not be resumed under another.
    CURLSH* ShareFor(const std::string& caFile);

    CURLM* m_Multi;
    std::mutex m_Mutex; // guards m_Incoming and m_Stopping
    std::vector<HttpJob> m_Incoming;
    bool m_Stopping = false;
    FinishedList m_Finished;
    // Worker thread only.
    TrustStore m_Trust; // outlives the transfers
    std::map<std::string, CURLSH*> m_Shares;
    std::map<CURL*, std::unique_ptr<HttpTransfer>> m_Running;
    std::thread m_Thread;
};

} // namespace engine
