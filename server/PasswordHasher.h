// Argon2id password hashes through libsodium. Hashing is slow on purpose: call it from the
// worker threads, never from the threads that serve connections. Each hash takes its memory
// cost in RAM and a core, so at most `parallel` hashes (and never more than there are cores)
// run at once and at most `queue` more callers wait their turn; beyond that a hash is refused
// with PasswordHasherBusy, so a flood cannot tie up every worker thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

struct PasswordHashCost {
    std::uint64_t opsLimit = 2;            // passes
    std::size_t memLimitBytes = 19u << 20; // 19 MiB: with 2 passes, OWASP's Argon2id minimum
    int parallel = 3;                      // hashes at once (at most the number of cores)
    int queue = 8;                         // callers that may wait for one
};

// Every hash is running and the queue is full: try again later.
class PasswordHasherBusy : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Who waits for a hash: a new account may only take the first half of the queue, so sign-ins
// still find room while accounts are made in a flood.
enum class HashPriority { SignIn, NewAccount };

class PasswordHasher {
  public:
    // How many hashes run at once under `cost` on this machine.
    static int Parallel(const PasswordHashCost& cost);

    // Throws std::invalid_argument for a cost libsodium does not accept.
    explicit PasswordHasher(PasswordHashCost cost);

    // Both throw PasswordHasherBusy when the hash would have to wait in a full queue.
    std::string Hash(std::string_view password, HashPriority priority) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // True when `hash` was made with another cost and should be replaced.
    bool NeedsRehash(const std::string& hash) const;

  private:
    // Counts the hashes running and the callers waiting; shared by copies of the hasher.
    struct Slots {
        std::mutex mutex;
        std::condition_variable freed;
        int free = 0;
        int waiting = 0;
        int queue = 0;
    };
    class Turn;

    PasswordHashCost m_Cost;
    std::shared_ptr<Slots> m_Slots;
};

} // namespace server
