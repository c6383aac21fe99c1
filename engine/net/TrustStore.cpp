#include "engine/net/TrustStore.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

namespace engine {
namespace {

// Where this curl looks for the system's certificates by default.
struct SystemCertificates {
    std::string file;
    std::string folder;
};

const SystemCertificates& System() {
    static const SystemCertificates system = [] {
        SystemCertificates found;
        if (CURL* handle = curl_easy_init()) {
            char* text = nullptr;
            if (curl_easy_getinfo(handle, CURLINFO_CAINFO, &text) == CURLE_OK && text != nullptr) {
                found.file = text;
            }
            text = nullptr;
            if (curl_easy_getinfo(handle, CURLINFO_CAPATH, &text) == CURLE_OK && text != nullptr) {
                found.folder = text;
            }
            curl_easy_cleanup(handle);
        }
        return found;
    }();
    return system;
}

// A missing system bundle leaves the store without it: servers then fail verification, as
// curl's own loading would have them.
X509_STORE* Load(const std::string& caFile) {
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) {
        return nullptr;
    }
    const SystemCertificates& system = System();
    if (!system.file.empty()) {
        X509_STORE_load_file(store, system.file.c_str());
    }
    if (!system.folder.empty()) {
        X509_STORE_load_path(store, system.folder.c_str());
    }
    if (!caFile.empty() && X509_STORE_load_file(store, caFile.c_str()) != 1) {
        X509_STORE_free(store);
        return nullptr;
    }
    // As curl sets its own store: a trusted certificate ends the chain where it is found.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

} // namespace

TrustStore::~TrustStore() {
    for (auto& [file, store] : m_Stores) {
        X509_STORE_free(store);
    }
}

x509_store_st* TrustStore::For(const std::string& caFile) {
    const auto found = m_Stores.find(caFile);
    if (found != m_Stores.end()) {
        return found->second;
    }
    X509_STORE* store = Load(caFile);
    if (store != nullptr) {
        m_Stores.emplace(caFile, store);
    }
    return store;
}

} // namespace engine
