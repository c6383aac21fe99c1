/*
 * Drives all transfers from one thread. Submit queues a job and wakes the loop in Run, which
 * starts new jobs, lets curl make progress, collects what is done and sleeps until there is more
 * to do. m_Running owns a started transfer, keyed by its curl handle, until CollectDone turns it
 * into a response in m_Finished. Other threads reach the running loop's curl state only through
 * curl_multi_wakeup, which curl allows from any thread.
 */
#include "engine/net/HttpWorker.h"

#include "engine/net/HttpTransfer.h"

namespace engine {
namespace {

constexpr int IdleWaitMs = 1000;
constexpr int KeptConnections = 16;

} // namespace

void HttpWorker::InitialiseLibrary() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

// The comma expression has curl set up before its first use. The thread starts last, once
// everything Run uses is in place.
HttpWorker::HttpWorker() : m_Multi((InitialiseLibrary(), curl_multi_init())) {
    // Finished connections stay open for reuse, so a burst of calls to the same server
    // does not pay for a new TLS handshake each time it comes.
    curl_multi_setopt(m_Multi, CURLMOPT_MAXCONNECTS, static_cast<long>(KeptConnections));
    m_Thread = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    curl_multi_wakeup(m_Multi);
    // After the join nothing else touches the maps. Handles leave the multi handle before their
    // transfers clean them up, and the shares go last, as curl does not free a share still in use.
    m_Thread.join();
    for (auto& [handle, transfer] : m_Running) {
        curl_multi_remove_handle(m_Multi, handle);
    }
    m_Running.clear();
    curl_multi_cleanup(m_Multi);
    for (auto& [caFile, share] : m_Shares) {
        curl_share_cleanup(share);
    }
}

void HttpWorker::Submit(HttpJob job) {
    {
        std::lock_guard lock(m_Mutex);
        m_Incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(m_Multi);
}

void HttpWorker::Run() {
    for (;;) {
        {
            std::lock_guard lock(m_Mutex);
            if (m_Stopping) {
                return;
            }
        }
        StartIncoming();
        int running = 0;
        curl_multi_perform(m_Multi, &running);
        CollectDone();
        // A wake-up sent before this call is not lost: the poll then returns at once, so a job
        // queued just after StartIncoming does not wait out the second.
        curl_multi_poll(m_Multi, nullptr, 0, IdleWaitMs, nullptr);
    }
}

void HttpWorker::StartIncoming() {
    std::vector<HttpJob> jobs;
    {
        std::lock_guard lock(m_Mutex);
        jobs.swap(m_Incoming);
    }
    for (HttpJob& job : jobs) {
        // Has to come before the settings are moved into the transfer.
        CURLSH* share = ShareFor(job.settings.caFile);
        auto transfer = std::make_unique<HttpTransfer>(job.id, std::move(job.request),
                                                       std::move(job.settings), m_Trust);
        if (transfer->Handle() != nullptr) {
            curl_easy_setopt(transfer->Handle(), CURLOPT_SHARE, share);
        }
        if (transfer->Handle() == nullptr ||
            curl_multi_add_handle(m_Multi, transfer->Handle()) != CURLM_OK) {
            // A job that cannot start still gets its response, through the same list as the
            // others.
            m_Finished.Add(transfer->Id(), transfer->Finish(CURLE_FAILED_INIT));
            continue;
        }
        CURL* handle = transfer->Handle();
        m_Running.emplace(handle, std::move(transfer));
    }
}

CURLSH* HttpWorker::ShareFor(const std::string& caFile) {
    const auto found = m_Shares.find(caFile);
    if (found != m_Shares.end()) {
        return found->second;
    }
    CURLSH* share = curl_share_init();
    if (share == nullptr) {
        return nullptr; // the transfer then keeps its sessions to itself
    }
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_Shares.emplace(caFile, share);
    return share;
}

void HttpWorker::CollectDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied first, since removing the handle invalidates `message`.
        CURL* handle = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(m_Multi, handle);
        const auto found = m_Running.find(handle);
        if (found == m_Running.end()) {
            continue;
        }
        m_Finished.Add(found->second->Id(), found->second->Finish(code));
        m_Running.erase(found);
    }
}

} // namespace engine
