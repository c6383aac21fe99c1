/*
 * Runs libsodium's password hashing behind a limited number of slots, since each hash takes much
 * memory and processor time. Hash() and Verify() hold a slot through a scoped Turn, wait in a
 * bounded queue when none is free, and throw PasswordHasherBusy when the queue has no room.
 */
#include "server/PasswordHasher.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include <sodium.h>

namespace server {

// One of the hasher's slots, held while a hash runs.
class PasswordHasher::Turn {
  public:
    Turn(Slots& slots, HashPriority priority) : m_Slots(slots) {
        std::unique_lock lock(m_Slots.mutex);
        if (m_Slots.free == 0) {
            // Other work may fill only half the queue: with a queue of 10 it is refused once 5
            // wait, while sign-ins are accepted until 10 do.
            const int room = priority == HashPriority::SignIn ? m_Slots.queue : m_Slots.queue / 2;
            if (m_Slots.waiting >= room) {
                throw PasswordHasherBusy("every password hash is busy");
            }
            ++m_Slots.waiting;
            // The condition is checked again after waking, because a newcomer may have taken the
            // slot first.
            m_Slots.freed.wait(lock, [this] { return m_Slots.free > 0; });
            --m_Slots.waiting;
        }
        --m_Slots.free;
    }
    ~Turn() {
        {
            std::lock_guard lock(m_Slots.mutex);
            ++m_Slots.free;
        }
        m_Slots.freed.notify_one();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

  private:
    Slots& m_Slots;
};

int PasswordHasher::Parallel(const PasswordHashCost& cost) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency() may answer 0 for unknown, and the configured number then stands.
    return cores > 0 ? std::min(cost.parallel, cores) : cost.parallel;
}

PasswordHasher::PasswordHasher(PasswordHashCost cost)
    : m_Cost(cost), m_Slots(std::make_shared<Slots>()) {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
    if (cost.opsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        cost.memLimitBytes < crypto_pwhash_MEMLIMIT_MIN) {
        throw std::invalid_argument("password hash cost below libsodium's minimum");
    }
    if (cost.parallel < 1 || cost.queue < 0) {
        throw std::invalid_argument("at least one password hash must be allowed at a time");
    }
    m_Slots->free = Parallel(cost);
    m_Slots->queue = cost.queue;
}

std::string PasswordHasher::Hash(std::string_view password, HashPriority priority) const {
    char out[crypto_pwhash_STRBYTES];
    // Held until the method returns, also when hashing throws.
    const Turn turn(*m_Slots, priority);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), m_Cost.opsLimit,
                              m_Cost.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    // Takes a slot because verifying repeats the whole hash, at the cost written in the stored
    // string rather than m_Cost.
    const Turn turn(*m_Slots, HashPriority::SignIn);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(const std::string& hash) const {
    // Only reads the parameters in the string, so it needs no slot. A string it cannot parse also
    // answers true.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), m_Cost.opsLimit, m_Cost.memLimitBytes) != 0;
}

} // namespace server
