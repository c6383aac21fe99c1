// The encryption of the record files: AES-256 in CBC mode with PKCS#7 padding, under a key
// and an IV taken together from one PBKDF2-HMAC-SHA1 derivation (1000 iterations) of the
// pass phrase and salt: the first 32 bytes are the key, the next 16 the IV.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace Utils {

class RecordCipher {
  public:
    static constexpr int Iterations = 1000;

    // Fails only when the crypto library fails.
    static base::Result<RecordCipher> Derive(std::string_view pass,
                                             std::span<const std::uint8_t, 16> salt);

    RecordCipher(const RecordCipher& other) = default;
    RecordCipher& operator=(const RecordCipher& other) = default;
    ~RecordCipher();

    base::Result<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> plain) const;
    // Fails on a length that is not a whole number of blocks and on bad padding, which is
    // what a wrong pass phrase or salt almost always gives.
    base::Result<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> cipher) const;

  private:
    RecordCipher() = default;

    base::Result<std::vector<std::uint8_t>> Run(bool encrypt,
                                                std::span<const std::uint8_t> in) const;

    std::array<std::uint8_t, 32> m_Key{};
    std::array<std::uint8_t, 16> m_Iv{};
};

} // namespace Utils
