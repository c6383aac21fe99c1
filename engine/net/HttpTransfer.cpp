/*
 * Turns one request into a configured curl handle, and what curl hands back into an HttpResponse.
 * The constructor sets the options; while the worker drives the handle, curl calls OnHeader,
 * OnBody and OnSslContext, which find their object through `self`. They keep the status line, the
 * body and the reason for a refusal in members, from which Finish builds the response. curl holds
 * raw pointers to the object, its body bytes, header list and error buffer, so the object must not
 * move or die before the handle is cleaned up.
 */
#include "engine/net/HttpTransfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

// Blanks go too, as a status line without a reason phrase can end in one: "HTTP/1.1 500 \r\n"
// becomes "HTTP/1.1 500".
std::string TrimLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char above 0x7F can
               // be.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// curl would guess a scheme for an address without one and send it to whatever host the
// guess names; only complete web addresses are sent.
bool IsWebAddress(std::string_view url) {
    return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://");
}

} // namespace

// m_Request is declared before m_Handle, so it is already filled when the address is tested. If
// the test fails or curl gives no handle, m_Handle stays null and Finish reports the error.
HttpTransfer::HttpTransfer(std::uint64_t id, HttpRequest request, HttpSettings settings,
                           TrustStore& trust)
    : m_Id(id), m_Request(std::move(request)), m_Settings(std::move(settings)), m_Trust(trust),
      m_Handle(IsWebAddress(m_Request.url) ? curl_easy_init() : nullptr) {
    if (m_Handle == nullptr) {
        return;
    }
    curl_easy_setopt(m_Handle, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_Handle, CURLOPT_ERRORBUFFER, m_ErrorText);
    curl_easy_setopt(m_Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_Handle, CURLOPT_URL, m_Request.url.c_str());
    curl_easy_setopt(m_Handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(m_Handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_Handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(m_Handle, CURLOPT_HEADERDATA, this);
    SetMethodAndBody();
    SetHeaders();
    SetSecurityAndLimits();
}

// The handle goes first, because it refers to the header list until its cleanup; freeing a null
// list does nothing.
HttpTransfer::~HttpTransfer() {
    if (m_Handle != nullptr) {
        curl_easy_cleanup(m_Handle);
    }
    curl_slist_free_all(m_Headers);
}

void HttpTransfer::SetMethodAndBody() {
    if (m_Request.method == "GET") {
        curl_easy_setopt(m_Handle, CURLOPT_HTTPGET, 1L);
    } else if (m_Request.method == "HEAD") {
        curl_easy_setopt(m_Handle, CURLOPT_NOBODY, 1L);
    } else if (m_Request.method == "POST") {
        curl_easy_setopt(m_Handle, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(m_Handle, CURLOPT_CUSTOMREQUEST, m_Request.method.c_str());
    }
    if (m_Request.body) {
        // CURLOPT_POST makes curl send a body, and the custom name then replaces "POST" in the
        // request line: a PUT with 5 bytes goes out as "PUT" with those 5 bytes.
        if (m_Request.method != "POST") {
            curl_easy_setopt(m_Handle, CURLOPT_POST, 1L);
            curl_easy_setopt(m_Handle, CURLOPT_CUSTOMREQUEST, m_Request.method.c_str());
        }
        // curl does not copy these bytes; m_Request owns them for as long as the handle lives. The
        // explicit size lets them contain zero bytes.
        curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDS, m_Request.body->data());
        curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(m_Request.body->size()));
    } else if (m_Request.method == "POST") {
        // Without an explicit empty body curl would ask its read callback for one, which by
        // default reads standard input.
        curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(m_Handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    }
}

void HttpTransfer::SetHeaders() {
    for (const auto& [name, value] : m_Request.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        m_Headers = curl_slist_append(m_Headers, line.c_str());
    }
    // curl would add these on its own; the caller's headers are all that is sent.
    for (const char* name : {"Accept", "Expect"}) {
        // A name with a bare colon tells curl to leave out its own header; one the caller set is
        // already in the list and stays.
        if (!m_Request.Header(name)) {
            m_Headers = curl_slist_append(m_Headers, (std::string(name) + ":").c_str());
        }
    }
    curl_easy_setopt(m_Handle, CURLOPT_HTTPHEADER, m_Headers);
}

void HttpTransfer::SetSecurityAndLimits() {
    curl_easy_setopt(m_Handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_Handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_Handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every connection gets the client's shared store (the system's certificates and the
    // extra file, loaded once) instead of curl reading the files for each connection.
    curl_easy_setopt(m_Handle, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(m_Handle, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(m_Handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(m_Handle, CURLOPT_SSL_CTX_FUNCTION, &HttpTransfer::OnSslContext);
    curl_easy_setopt(m_Handle, CURLOPT_SSL_CTX_DATA, this);
    // Zero does not mean "at once" to curl: here it selects curl's default, and for the total time
    // below it means no limit.
    curl_easy_setopt(m_Handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(m_Settings.connectTimeout.count()));
    curl_easy_setopt(m_Handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(m_Settings.totalTimeout.count()));
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const size_t bytes = size * count;
    // Tested before appending, so the buffer never grows past the limit. With a limit of 10 and 8
    // bytes held, 2 more are accepted and 3 are refused.
    if (transfer->m_Body.size() + bytes > transfer->m_Settings.maxAnswerBytes) {
        transfer->m_TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->m_Body.append(data, bytes);
    return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // Each header block (after a redirect or "100 Continue") starts a fresh answer.
        transfer->m_StatusLine = TrimLineEnd(std::move(line));
        transfer->m_Body.clear();
    }
    return bytes;
}

CURLcode HttpTransfer::OnSslContext(CURL*, void* sslContext, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    X509_STORE* store = transfer->m_Trust.For(transfer->m_Settings.caFile);
    // The store stays in TrustStore for later connections, so the context needs a reference of its
    // own; otherwise freeing the context would release the one TrustStore holds.
    if (store == nullptr || X509_STORE_up_ref(store) != 1) {
        transfer->m_CaFileUnreadable = true;
        return CURLE_SSL_CACERT_BADFILE;
    }
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store); // takes the reference
    return CURLE_OK;
}

// Call it once, as the body is moved out. A 302 counts as a success like any status below 400,
// since curl is not told to follow redirects.
HttpResponse HttpTransfer::Finish(CURLcode code) {
    if (m_Handle == nullptr || code != CURLE_OK) {
        return ConnectionError(code);
    }
    HttpResponse response;
    curl_easy_getinfo(m_Handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(m_Body);
    if (response.status >= 400) {
        response.result = HttpResponse::Result::ProtocolError;
        response.error =
            m_StatusLine.empty() ? "HTTP status " + std::to_string(response.status) : m_StatusLine;
    } else {
        response.result = HttpResponse::Result::Success;
    }
    return response;
}

// The causes known here are tested before curl's own text, which would be vaguer: a refused chunk
// is just a write error to curl. When curl left no text in the buffer, the general one for `code`
// is used.
HttpResponse HttpTransfer::ConnectionError(CURLcode code) const {
    HttpResponse response;
    response.result = HttpResponse::Result::ConnectionError;
    if (!IsWebAddress(m_Request.url)) {
        response.error = "Not an http or https address: " + m_Request.url;
    } else if (m_Handle == nullptr) {
        response.error = "Could not set up the request";
    } else if (m_TooLarge) {
        response.error =
            "The answer is larger than " + std::to_string(m_Settings.maxAnswerBytes) + " bytes";
    } else if (m_CaFileUnreadable) {
        response.error = "Could not read the certificate file " + m_Settings.caFile;
    } else {
        response.error = m_ErrorText[0] != '\0' ? m_ErrorText : curl_easy_strerror(code);
    }
    return response;
}

} // namespace engine
