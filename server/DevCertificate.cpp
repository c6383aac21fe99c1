/*
 * Makes a self-signed P-256 certificate and its key for a development server, or returns the paths
 * of a pair that is already there. Ensure generates the key, has MakeCertificate build and sign
 * the certificate, then writes both under temporary names and renames them. OpenSSL objects and
 * files sit in unique_ptr with Free as the deleter, so a Require that throws half-way still
 * releases them. An existing pair is taken because both files exist; their content is not read.
 */
#include "server/DevCertificate.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/OwnerOnly.h"

namespace server {

namespace {

namespace fs = std::filesystem;

constexpr long ValidDays = 3650;

struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("cannot make the development certificate: ") + what);
    }
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as it signs itself. The subject key identifier
    // is hashed from the public key found here, so that key must be set before extensions are
    // added.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    Require(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

std::unique_ptr<X509, Free> MakeCertificate(EVP_PKEY* key) {
    std::unique_ptr<X509, Free> cert(X509_new());
    Require(cert != nullptr, "out of memory");
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    Require(RAND_bytes(serial, sizeof serial) == 1, "random serial");
    // Clears the top bit, so the encoded number needs no extra leading zero byte: 0xFF becomes
    // 0x7F.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // Starts an hour in the past, so a client whose clock runs a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), ValidDays * 24 * 60 * 60);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("zarvo-server development"),
                               -1, -1, 0);
    // The name is copied, so the subject must be complete by now.
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers everything set above.
    Require(X509_sign(cert.get(), key, EVP_sha256()) > 0, "signing");
    return cert;
}

// Opens a new file for writing with the given permission bits.
std::unique_ptr<std::FILE, Free> Create(const fs::path& path, mode_t mode) {
    // The mode counts only for a newly created file, less the umask; one left by an interrupted
    // run is emptied and reused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    Require(fd >= 0, "cannot create a file in the data folder");
    std::unique_ptr<std::FILE, Free> file(::fdopen(fd, "w"));
    // fdopen takes over the descriptor only on success, so a failure has to close it here.
    if (!file) {
        ::close(fd);
    }
    Require(file != nullptr, "cannot open a file in the data folder");
    return file;
}

} // namespace

DevCertificate::Files DevCertificate::Ensure(const std::string& folder) {
    const fs::path dir(folder);
    Files files{(dir / "cert.pem").string(), (dir / "key.pem").string()};
    std::error_code ec;
    if (fs::is_regular_file(files.certificate, ec) && fs::is_regular_file(files.key, ec)) {
        return files;
    }
    OwnerOnly::MakeFolders(folder);

    std::unique_ptr<EVP_PKEY, Free> key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key generation");
    const auto cert = MakeCertificate(key.get());
    // Written under temporary names and renamed, so a half-written pair is never kept.
    const fs::path keyTemp = dir / "key.pem.new";
    const fs::path certTemp = dir / "cert.pem.new";
    {
        auto out = Create(keyTemp, 0600);
        Require(PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
                    1,
                "writing the key");
        // Pushes the buffered bytes out, so a full disk is noticed before the rename; the deleter
        // ignores what fclose returns.
        Require(std::fflush(out.get()) == 0, "writing the key");
    }
    {
        auto out = Create(certTemp, 0644);
        Require(PEM_write_X509(out.get(), cert.get()) == 1, "writing the certificate");
        Require(std::fflush(out.get()) == 0, "writing the certificate");
    }
    fs::rename(keyTemp, files.key, ec);
    Require(!ec, "renaming the key");
    fs::rename(certTemp, files.certificate, ec);
    Require(!ec, "renaming the certificate");
    return files;
}

} // namespace server
