// Argon2id password hashes through libsodium. Hashing is slow on purpose: call it from the
// worker threads, never from the threads that serve connections. Each hash takes its memory
// cost in RAM, so only `parallel` hashes run at once; more callers wait their turn.
#pragma once

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

struct PasswordHashCost {
    std::uint64_t opsLimit = 2;            // passes
    std::size_t memLimitBytes = 64u << 20; // 64 MiB
    int parallel = 4;                      // hashes at once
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
    // Counts the hashes running; shared by copies of the hasher.
    struct Slots {
        std::mutex mutex;
        std::condition_variable freed;
        int free = 0;
    };
    class Turn;

    PasswordHashCost m_Cost;
    std::shared_ptr<Slots> m_Slots;
};

} // namespace server
