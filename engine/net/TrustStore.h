// The certificates an HTTP client's HTTPS connections trust: the system's, plus those of an
// optional extra file. Each set is loaded once and shared by every connection (reading the
// system's bundle takes tens of milliseconds). Lives on the HTTP worker thread only.
#pragma once

#include <map>
#include <string>

struct x509_store_st;

namespace engine {

class TrustStore {
  public:
    TrustStore() = default;
    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // The system's certificates plus those in `caFile` ("" for the system's only), loaded on
    // first use; null when `caFile` cannot be read (asked again next time).
    x509_store_st* For(const std::string& caFile);

  private:
    std::map<std::string, x509_store_st*> m_Stores;
};

} // namespace engine
