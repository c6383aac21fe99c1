// Argon2id password hashes through libsodium. Hashing is slow on purpose: call it from the
// worker threads, never from the threads that serve connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

struct PasswordHashCost {
    std::uint64_t opsLimit = 2;            // passes
    std::size_t memLimitBytes = 64u << 20; // 64 MiB
};

class PasswordHasher {
  public:
    // Throws std::invalid_argument for a cost libsodium does not accept.
    explicit PasswordHasher(PasswordHashCost cost);

    std::string Hash(std::string_view password) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // True when `hash` was made with another cost and should be replaced.
    bool NeedsRehash(const std::string& hash) const;

  private:
    PasswordHashCost m_Cost;
};

} // namespace server
