// The self-signed certificate of a development server on this machine: made on first use
// in a folder (cert.pem and key.pem, the key readable by the owner only) and kept there, so
// a game told to trust cert.pem can talk HTTPS to 127.0.0.1 and localhost.
#pragma once

#include <string>

namespace server {

class DevCertificate {
  public:
    struct Files {
        std::string certificate;
        std::string key;
    };

    // Keeps the folder's pair when both files exist, else makes a new one; throws
    // std::runtime_error when the folder or the files cannot be written.
    static Files Ensure(const std::string& folder);
};

} // namespace server
