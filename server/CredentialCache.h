// Remembers recently verified passwords for a short while, so the game calls, which send
// login and password every time, cost one keyed hash instead of an Argon2id verification.
// Entries are keyed by BLAKE2b of login and password under a secret made at start-up, and
// tied to the stored hash they were verified against: a wrong or changed password misses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class CredentialCache {
  public:
    CredentialCache(std::int64_t lifetimeMs, std::size_t capacity);

    // True when this login and password were verified against `storedHash` and have not expired.
    bool Contains(std::string_view loginKey, std::string_view password,
                  const std::string& storedHash, std::int64_t nowMs);
    // The stored hash this login and password were verified against, unless expired.
    std::optional<std::string> Find(std::string_view loginKey, std::string_view password,
                                    std::int64_t nowMs);
    void Remember(std::string_view loginKey, std::string_view password,
                  const std::string& storedHash, std::int64_t nowMs);

  private:
    using Key = std::array<unsigned char, 32>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::string storedHash;
        std::int64_t expiresMs = 0;
    };

    Key MakeKey(std::string_view loginKey, std::string_view password) const;
    void DropExpired(std::int64_t nowMs);

    std::int64_t m_LifetimeMs;
    std::size_t m_Capacity;
    std::array<unsigned char, 32> m_Secret{};
    std::mutex m_Mutex;
    std::unordered_map<Key, Entry, KeyHash> m_Entries;
};

} // namespace server
