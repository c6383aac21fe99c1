/*
 * Maps a keyed hash of login and password to the stored hash they were verified against and an
 * expiry time. Remember and Find derive the map key through MakeKey before they take the mutex,
 * which can wait because the secret does not change after the constructor. Contains adds to Find
 * the comparison with the hash the caller passes in. An expired entry misses at once, but it is
 * removed only when the cache is full.
 */
#include "server/CredentialCache.h"

#include <cstring>
#include <stdexcept>

#include <sodium.h>

namespace server {

CredentialCache::CredentialCache(std::int64_t lifetimeMs, std::size_t capacity)
    : m_LifetimeMs(lifetimeMs), m_Capacity(capacity) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
    randombytes_buf(m_Secret.data(), m_Secret.size());
}

std::size_t CredentialCache::KeyHash::operator()(const Key& key) const {
    std::size_t value;
    // The key is already a keyed hash, so its first bytes serve as the bucket hash; memcpy avoids
    // an unaligned read.
    std::memcpy(&value, key.data(), sizeof value);
    return value;
}

CredentialCache::Key CredentialCache::MakeKey(std::string_view loginKey,
                                              std::string_view password) const {
    // The login's length goes first, so no two login and password pairs give the same input.
    const std::uint64_t loginSize = loginKey.size();
    crypto_generichash_state state;
    crypto_generichash_init(&state, m_Secret.data(), m_Secret.size(), sizeof(Key));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&loginSize),
                              sizeof loginSize);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(loginKey.data()),
                              loginKey.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    Key key;
    crypto_generichash_final(&state, key.data(), key.size());
    return key;
}

bool CredentialCache::Contains(std::string_view loginKey, std::string_view password,
                               const std::string& storedHash, std::int64_t nowMs) {
    const auto verified = Find(loginKey, password, nowMs);
    return verified && *verified == storedHash;
}

std::optional<std::string> CredentialCache::Find(std::string_view loginKey,
                                                 std::string_view password, std::int64_t nowMs) {
    const Key key = MakeKey(loginKey, password);
    std::lock_guard lock(m_Mutex);
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end() || found->second.expiresMs <= nowMs) {
        return std::nullopt;
    }
    return found->second.storedHash;
}

void CredentialCache::Remember(std::string_view loginKey, std::string_view password,
                               const std::string& storedHash, std::int64_t nowMs) {
    const Key key = MakeKey(loginKey, password);
    std::lock_guard lock(m_Mutex);
    if (m_Entries.size() >= m_Capacity) {
        DropExpired(nowMs);
    }
    if (m_Entries.size() >= m_Capacity) {
        // Still full of unexpired entries, so all of them go; that costs each a full verification
        // later but makes room at once.
        m_Entries.clear();
    }
    m_Entries[key] = Entry{storedHash, nowMs + m_LifetimeMs};
}

void CredentialCache::DropExpired(std::int64_t nowMs) {
    std::erase_if(m_Entries, [nowMs](const auto& item) { return item.second.expiresMs <= nowMs; });
}

} // namespace server
