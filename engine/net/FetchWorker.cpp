#include "engine/net/FetchWorker.h"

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

} // namespace

struct FetchWorker::Transfer {
    FetchWorker* owner;
    Job job;
    std::vector<const char*> headers; // name, value, ..., null: pointers into job.request
};

FetchWorker::FetchWorker() = default;

FetchWorker::~FetchWorker() {
    // Closing a running fetch calls its error handler at once: let it find nothing to do.
    auto running = std::move(m_Running);
    m_Running.clear();
    for (auto& [fetch, transfer] : running) {
        transfer->owner = nullptr;
        emscripten_fetch_close(fetch);
    }
}

void FetchWorker::Submit(Job job) {
    if (!IsWebAddress(job.request.url)) {
        HttpResponse response;
        response.error = "Not an http or https address: " + job.request.url;
        m_Finished.push_back({job.id, std::move(response)});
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
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, request.url.c_str());
    if (fetch == nullptr) {
        HttpResponse response;
        response.error = "Could not set up the request";
        m_Finished.push_back({transfer->job.id, std::move(response)});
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
        response.error = "The answer is larger than " + std::to_string(limit) + " bytes";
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
    owner->Finish(*transfer, std::move(response));
    owner->m_Running.erase(fetch); // frees the transfer
    emscripten_fetch_close(fetch);
}

void FetchWorker::Finish(Transfer& transfer, HttpResponse response) {
    m_Finished.push_back({transfer.job.id, std::move(response)});
}

std::vector<FetchWorker::Finished> FetchWorker::TakeFinished() {
    return std::exchange(m_Finished, {});
}

} // namespace engine
