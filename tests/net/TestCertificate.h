// A fresh self-signed certificate for 127.0.0.1 and "localhost" with its private key, made
// at run time so no key material lives in the repository.
#pragma once

#include <filesystem>
#include <string>

namespace nettest {

class TestCertificate {
  public:
    TestCertificate();

    const std::string& CertificatePem() const { return m_CertificatePem; }
    const std::string& KeyPem() const { return m_KeyPem; }
    // Writes the certificate as a PEM file (for the HTTP client's extra CA file).
    void WriteCertificate(const std::filesystem::path& path) const;

  private:
    std::string m_CertificatePem;
    std::string m_KeyPem;
};

} // namespace nettest
