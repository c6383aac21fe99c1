// One request in flight on the HTTP worker: the curl handle, its options and the buffers
// that collect the answer. Lives on the worker thread only.
#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpSettings.h"
#include "engine/net/TrustStore.h"

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace engine {

class HttpTransfer {
  public:
    // `trust` gives HTTPS connections the certificates they trust; it outlives the transfer.
    HttpTransfer(std::uint64_t id, HttpRequest request, HttpSettings settings, TrustStore& trust);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    std::uint64_t Id() const { return m_Id; }
    CURL* Handle() const { return m_Handle; }
    // Builds the response once curl reports the transfer done with `code`.
    HttpResponse Finish(CURLcode code);

  private:
    void SetMethodAndBody();
    void SetHeaders();
    void SetSecurityAndLimits();
    HttpResponse ConnectionError(CURLcode code) const;

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static CURLcode OnSslContext(CURL* handle, void* sslContext, void* self);

    std::uint64_t m_Id;
    HttpRequest m_Request;
    HttpSettings m_Settings;
    TrustStore& m_Trust;
    CURL* m_Handle = nullptr;
    curl_slist* m_Headers = nullptr;
    std::string m_Body;
    std::string m_StatusLine;
    bool m_TooLarge = false;
    bool m_CaFileUnreadable = false;
    char m_ErrorText[CURL_ERROR_SIZE] = {};
};

} // namespace engine
