// Counts failed sign-ins per key (a login or a client address) in a sliding window and
// says when a key has used up its attempts. Kept in this process's memory, in bounded room:
// a key is held as a 16-byte keyed digest whatever its length, and beyond `maxEntries` keys
// the one whose last failure is oldest is forgotten first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

class AttemptLimiter {
  public:
    AttemptLimiter(int maxFailures, std::int64_t windowMs, std::size_t maxEntries);

    bool Blocked(std::string_view key, std::int64_t nowMs);
    void RecordFailure(std::string_view key, std::int64_t nowMs);
    void Forget(std::string_view key);
    // Records an event for `key` unless the key is blocked; false when it is. One step, so
    // callers at the same moment cannot all pass.
    bool Admit(std::string_view key, std::int64_t nowMs);

    std::size_t Entries();

  private:
    using Digest = std::array<unsigned char, 16>;
    struct DigestHash {
        std::size_t operator()(const Digest& digest) const;
    };
    struct Entry {
        Digest digest;
        std::vector<std::int64_t> failures; // oldest first, at most maxFailures
    };
    using EntryList = std::list<Entry>; // the least recently failed first

    Digest MakeDigest(std::string_view key) const;
    void Trim(std::vector<std::int64_t>& failures, std::int64_t nowMs) const;
    void DropStale(std::int64_t nowMs);
    bool IsBlocked(const Entry& entry, std::int64_t nowMs) const;
    void Record(const Digest& digest, std::int64_t nowMs);
    void Erase(EntryList::iterator entry);

    int m_MaxFailures;
    std::int64_t m_WindowMs;
    std::size_t m_MaxEntries;
    std::array<unsigned char, 16> m_Secret{};
    std::mutex m_Mutex;
    EntryList m_Order;
    std::unordered_map<Digest, EntryList::iterator, DigestHash> m_Index;
};

} // namespace server
