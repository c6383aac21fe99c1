#include "engine/net/FetchWorker.h"

#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {
namespace {

bool IsWebAddress(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::string TooLarge(std::size_t limit) {
    return "The answer is larger than " + std::to_string(limit) + " bytes";
}

// Stops a running fetch's transfer. Closing a fetch alone leaves the browser's request
// running and calling back into the freed fetch; once aborted, closing it is final.
EM_JS(void, AbortFetchTransfer, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) {
        xhr.abort();
    }
});

void Stop(emscripten_fetch_t* fetch) {
    AbortFetchTransfer(fetch->id);
    emscripten_fetch_close(fetch);
}

} // namespace

struct FetchWorker::Transfer {
    FetchWorker* owner;
    HttpJob job;
    std::vector<const char*> headers; // name, value, ..., null: pointers into job.request
};

FetchWorker::FetchWorker() = default;

FetchWorker::~FetchWorker() {
    // Closing a running fetch calls its error handler at once: let it find nothing to do.
    auto running = std::move(m_Running);
    m_Running.clear();
    for (auto& [fetch, transfer] : running) {
        transfer->owner = nullptr;
        Stop(fetch);
    }
}

void FetchWorker::Submit(HttpJob job) {
    if (!IsWebAddress(job.request.url)) {
        HttpResponse response;
        response.error = "Not an http or https address: " + job.request.url;
        m_Finished.Add(job.id, std::move(response));
        return;
    }
    auto transfer = std::make_unique<Transfer>(Transfer{this, std::move(job), {}});
    const HttpRequest& request = transfer->job.request;
    for (const auto& [name, value] : request.headers) {
        transfer->headers.push_back(name.c_str());
        transfer->headers.push_back(value.c_str());
    }
    transfer->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, request.method.c_str(),
                 sizeof attributes.requestMethod - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser sets up connections itself: only the whole request's time-out applies.
    attributes.timeoutMSecs =
        static_cast<unsigned long>(transfer->job.settings.totalTimeout.count());
    attributes.requestHeaders = transfer->headers.data();
    if (request.body) {
        attributes.requestData = request.body->data();
        attributes.requestDataSize = request.body->size();
    }
    attributes.userData = transfer.get();
    attributes.onsuccess = OnDone;
    attributes.onerror = OnDone;
    attributes.onprogress = OnProgress;
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, request.url.c_str());
    if (fetch == nullptr) {
        HttpResponse response;
        response.error = "Could not set up the request";
        m_Finished.Add(transfer->job.id, std::move(response));
        return;
    }
    m_Running.emplace(fetch, std::move(transfer));
}

// Success and failure alike: the status tells them apart, 0 meaning no answer arrived (the
// server could not be reached, the time-out passed, or the browser refused the request).
void FetchWorker::OnDone(emscripten_fetch_t* fetch) {
    Transfer* transfer = static_cast<Transfer*>(fetch->userData);
    FetchWorker* owner = transfer != nullptr ? transfer->owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    HttpResponse response;
    const std::size_t limit = transfer->job.settings.maxAnswerBytes;
    if (fetch->status == 0) {
        response.error = fetch->readyState == 4 && fetch->statusText[0] != '\0'
                             ? std::string(fetch->statusText)
                             : "The server could not be reached or did not answer in time";
    } else if (fetch->numBytes > limit) {
        response.error = TooLarge(limit);
    } else {
        response.status = fetch->status;
        if (fetch->data != nullptr) {
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        if (response.status >= 400) {
            response.result = HttpResponse::Result::ProtocolError;
            response.error = "HTTP status " + std::to_string(response.status) +
                             (fetch->statusText[0] != '\0' ? " " + std::string(fetch->statusText)
                                                           : std::string());
        } else {
            response.result = HttpResponse::Result::Success;
        }
    }
    owner->m_Finished.Add(transfer->job.id, std::move(response));
    owner->m_Running.erase(fetch); // frees the transfer
    emscripten_fetch_close(fetch);
}

// An answer is refused as soon as its announced length or the bytes so far pass the limit.
void FetchWorker::OnProgress(emscripten_fetch_t* fetch) {
    Transfer* transfer = static_cast<Transfer*>(fetch->userData);
    FetchWorker* owner = transfer != nullptr ? transfer->owner : nullptr;
    const std::size_t limit = owner != nullptr ? transfer->job.settings.maxAnswerBytes : 0;
    if (owner == nullptr || (fetch->totalBytes <= limit && fetch->dataOffset <= limit)) {
        return;
    }
    HttpResponse response;
    response.error = TooLarge(limit);
    owner->m_Finished.Add(transfer->job.id, std::move(response));
    transfer->owner = nullptr; // the abort's own error call finds nothing to do
    const auto node = owner->m_Running.extract(fetch); // the transfer goes after the fetch
    Stop(fetch);
}

} // namespace engine
