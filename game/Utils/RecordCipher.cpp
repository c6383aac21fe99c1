/*
 * Derives a cipher from a pass phrase and salt with OpenSSL, then encrypts or decrypts whole
 * buffers in memory. Encrypt and Decrypt both go through Run, which makes a new context for each
 * call and starts from the stored key and IV, so calls do not depend on each other. OpenSSL
 * failures come back as failed results.
 */
#include "game/Utils/RecordCipher.h"

#include <algorithm>
#include <memory>
#include <string>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace Utils {
namespace {

// Also the most that padding can add to a message.
constexpr std::size_t BlockBytes = 16;

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

base::Result<RecordCipher> RecordCipher::Derive(std::string_view pass,
                                                std::span<const std::uint8_t, 16> salt) {
    // 32 key bytes followed by 16 IV bytes, split by the two copies below.
    std::array<std::uint8_t, 48> derived{};
    const int ok = PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()), salt.data(),
                                          static_cast<int>(salt.size()), Iterations,
                                          static_cast<int>(derived.size()), derived.data());
    if (ok != 1) {
        return base::Failed("key derivation failed");
    }
    RecordCipher cipher;
    std::copy_n(derived.begin(), cipher.m_Key.size(), cipher.m_Key.begin());
    std::copy_n(derived.begin() + cipher.m_Key.size(), cipher.m_Iv.size(), cipher.m_Iv.begin());
    // The cipher now has its own copy, so the key bytes must not linger on the stack.
    OPENSSL_cleanse(derived.data(), derived.size());
    return cipher;
}

// Copies of a cipher hold their own arrays, so each one wipes its own.
RecordCipher::~RecordCipher() {
    OPENSSL_cleanse(m_Key.data(), m_Key.size());
    OPENSSL_cleanse(m_Iv.data(), m_Iv.size());
}

base::Result<std::vector<std::uint8_t>>
RecordCipher::Encrypt(std::span<const std::uint8_t> plain) const {
    return Run(true, plain);
}

base::Result<std::vector<std::uint8_t>>
RecordCipher::Decrypt(std::span<const std::uint8_t> cipher) const {
    // Padding adds at least one byte, so even an empty message encrypts to 16 bytes and zero
    // length is never valid input.
    if (cipher.empty() || cipher.size() % BlockBytes != 0) {
        return base::Failed("length " + std::to_string(cipher.size()) +
                            " is not a whole number of 16-byte blocks");
    }
    return Run(false, cipher);
}

base::Result<std::vector<std::uint8_t>> RecordCipher::Run(bool encrypt,
                                                          std::span<const std::uint8_t> in) const {
    const std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    // Room for a full block of padding: 16 bytes encrypt to 32.
    std::vector<std::uint8_t> out(in.size() + BlockBytes);
    int written = 0;
    int last = 0;
    // The order matters: a null context stops the chain before it is used, and the final step
    // writes right behind what the update wrote.
    const bool ok = context &&
                    EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, m_Key.data(),
                                      m_Iv.data(), encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(context.get(), out.data(), &written, in.data(),
                                     static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(context.get(), out.data() + written, &last) == 1;
    if (!ok) {
        return base::Failed(encrypt ? "encryption failed"
                                    : "cannot be decrypted (wrong pass phrase or salt, "
                                      "or a damaged file)");
    }
    // Cuts the buffer to the bytes produced: 32 bytes that carry 12 of padding decrypt to 20.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

} // namespace Utils
