/*
 * Counts failures per key in a sliding time window and blocks a key that reaches the limit. Keys
 * are held only as digests. m_Order lists the entries by last failure, oldest first, and m_Index
 * points into it; the two change together under m_Mutex. That order relies on callers passing
 * times that do not run backwards.
 */
#include "server/AttemptLimiter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <sodium.h>

namespace server {

// Both limits are at least 1: with zero, IsBlocked() would read the front of an empty list and
// Record() would erase from an empty m_Order.
AttemptLimiter::AttemptLimiter(int maxFailures, std::int64_t windowMs, std::size_t maxEntries)
    : m_MaxFailures(std::max(1, maxFailures)), m_WindowMs(windowMs),
      m_MaxEntries(std::max<std::size_t>(1, maxEntries)) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
    // Keyed (SipHash, 128 bits out: short keys hash fast), so nobody can pick keys that
    // collide or crowd one bucket of the index.
    randombytes_buf(m_Secret.data(), m_Secret.size());
}

std::size_t AttemptLimiter::DigestHash::operator()(const Digest& digest) const {
    // The digest is already evenly spread, so its first bytes serve as the hash.
    std::size_t value;
    std::memcpy(&value, digest.data(), sizeof value);
    return value;
}

AttemptLimiter::Digest AttemptLimiter::MakeDigest(std::string_view key) const {
    static_assert(sizeof(Digest) == crypto_shorthash_siphashx24_BYTES);
    static_assert(sizeof(m_Secret) == crypto_shorthash_siphashx24_KEYBYTES);
    Digest digest;
    crypto_shorthash_siphashx24(digest.data(), reinterpret_cast<const unsigned char*>(key.data()),
                                key.size(), m_Secret.data());
    return digest;
}

bool AttemptLimiter::Blocked(std::string_view key, std::int64_t nowMs) {
    const Digest digest = MakeDigest(key);
    std::lock_guard lock(m_Mutex);
    const auto found = m_Index.find(digest);
    return found != m_Index.end() && IsBlocked(*found->second, nowMs);
}

void AttemptLimiter::RecordFailure(std::string_view key, std::int64_t nowMs) {
    const Digest digest = MakeDigest(key);
    std::lock_guard lock(m_Mutex);
    Record(digest, nowMs);
}

bool AttemptLimiter::Admit(std::string_view key, std::int64_t nowMs) {
    const Digest digest = MakeDigest(key);
    std::lock_guard lock(m_Mutex);
    const auto found = m_Index.find(digest);
    // Test and record share one lock, so two threads cannot both take the last free attempt. A
    // refused attempt is not recorded and does not lengthen the block.
    if (found != m_Index.end() && IsBlocked(*found->second, nowMs)) {
        return false;
    }
    Record(digest, nowMs);
    return true;
}

// At most maxFailures are kept, so a key is blocked while all of them are in the window.
bool AttemptLimiter::IsBlocked(const Entry& entry, std::int64_t nowMs) const {
    // With a limit of 3, a window of 1000 and failures at 100, 500 and 900, the key is blocked at
    // 1099 (100 > 99) and free at 1100.
    return static_cast<int>(entry.failures.size()) >= m_MaxFailures &&
           entry.failures.front() > nowMs - m_WindowMs;
}

void AttemptLimiter::Record(const Digest& digest, std::int64_t nowMs) {
    // Runs before the lookup, since it may erase this very key, and before the size test, so a
    // live key is evicted only when no stale one is left.
    DropStale(nowMs);
    auto found = m_Index.find(digest);
    if (found == m_Index.end()) {
        if (m_Index.size() >= m_MaxEntries) {
            Erase(m_Order.begin());
        }
        m_Order.push_back(Entry{digest, {}});
        found = m_Index.emplace(digest, std::prev(m_Order.end())).first;
    } else {
        // Splicing moves the entry without invalidating the iterator kept in m_Index.
        m_Order.splice(m_Order.end(), m_Order, found->second);
    }
    auto& failures = found->second->failures;
    Trim(failures, nowMs);
    // The oldest time makes room, so recording a failure for a blocked key prolongs its block.
    if (static_cast<int>(failures.size()) >= m_MaxFailures) {
        failures.erase(failures.begin());
    }
    failures.push_back(nowMs);
}

void AttemptLimiter::Forget(std::string_view key) {
    const Digest digest = MakeDigest(key);
    std::lock_guard lock(m_Mutex);
    const auto found = m_Index.find(digest);
    if (found != m_Index.end()) {
        Erase(found->second);
    }
}

std::size_t AttemptLimiter::Entries() {
    std::lock_guard lock(m_Mutex);
    return m_Index.size();
}

void AttemptLimiter::Trim(std::vector<std::int64_t>& failures, std::int64_t nowMs) const {
    const auto stale = std::find_if(failures.begin(), failures.end(),
                                    [&](std::int64_t at) { return at > nowMs - m_WindowMs; });
    failures.erase(failures.begin(), stale);
}

// Drops the keys whose last failure has left the window: they are at the front, since a
// failure moves its key to the back.
void AttemptLimiter::DropStale(std::int64_t nowMs) {
    // Calling back() is valid because Record() adds a time to each new entry before the lock is
    // released.
    while (!m_Order.empty() && m_Order.front().failures.back() <= nowMs - m_WindowMs) {
        Erase(m_Order.begin());
    }
}

void AttemptLimiter::Erase(EntryList::iterator entry) {
    // The index goes first, because the digest lives in the list node that the next line destroys.
    m_Index.erase(entry->digest);
    m_Order.erase(entry);
}

} // namespace server
