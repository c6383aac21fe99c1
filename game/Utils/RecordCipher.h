// The encryption of the record files: AES-256 in CBC mode with PKCS#7 padding, under a key
// and an IV taken together from one PBKDF2-HMAC-SHA1 derivation (1000 iterations) of the
// pass phrase and salt: the first 32 bytes are the key, the next 16 the IV.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

class RecordCipher {
  public:
    static constexpr int Iterations = 1000;

    // Null only when the crypto library fails; `error` then says why.
    static std::optional<RecordCipher>
    Derive(std::string_view pass, std::span<const std::uint8_t, 16> salt, std::string& error);

    RecordCipher(const RecordCipher& other) = default;
    RecordCipher& operator=(const RecordCipher& other) = default;
    ~RecordCipher();

    std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> plain,
                                                     std::string& error) const;
    // Fails on a length that is not a whole number of blocks and on bad padding, which is
    // what a wrong pass phrase or salt almost always gives.
    std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> cipher,
                                                     std::string& error) const;

  private:
    RecordCipher() = default;

    std::optional<std::vector<std::uint8_t>> Run(bool encrypt, std::span<const std::uint8_t> in,
                                                 std::string& error) const;

    std::array<std::uint8_t, 32> m_Key{};
    std::array<std::uint8_t, 16> m_Iv{};
};

} // namespace Utils
