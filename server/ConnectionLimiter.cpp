/*
 * Keeps one list entry per admitted connection and a count per address key, both under one mutex.
 * Admit adds the entry and wraps it in a Ticket, whose destructor calls Release to take the entry
 * and its count away again. In between, the ticket marks the entry idle or busy through atomics,
 * and a full Admit picks the connection to close from those marks. List iterators stay valid while
 * other entries come and go, so a ticket can hold one for life; the limiter must outlive its
 * tickets.
 */
#include "server/ConnectionLimiter.h"

#include <boost/asio/ip/network_v6.hpp>

namespace server {

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ConnectionLimiter::Ticket::~Ticket() {
    m_Limiter.Release(m_Entry);
}

void ConnectionLimiter::Ticket::Watch(std::weak_ptr<Connection> connection) {
    const std::lock_guard lock(m_Limiter.m_Mutex);
    m_Entry->connection = std::move(connection);
}

void ConnectionLimiter::Ticket::SetIdle(bool idle) {
    if (idle) {
        // Written before the release store below, so a thread that sees idle as true also sees
        // this start time and not an older one.
        m_Entry->idleSince.store(Now(), std::memory_order_relaxed);
    }
    m_Entry->idle.store(idle, std::memory_order_release);
}

ConnectionLimiter::ConnectionLimiter(int maxConnections, int perAddress)
    : m_Max(static_cast<std::size_t>(std::max(1, maxConnections))),
      m_PerAddress(std::max(1, perAddress)) {}

std::string ConnectionLimiter::AddressKey(const boost::asio::ip::address& address) {
    if (address.is_v4()) {
        return address.to_string();
    }
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    }
    // canonical clears the low 64 bits, so two addresses of one /64 give the same string.
    return boost::asio::ip::network_v6(v6, 64).canonical().to_string();
}

std::unique_ptr<ConnectionLimiter::Ticket> ConnectionLimiter::Admit(const std::string& key) {
    std::shared_ptr<Connection> evicted;
    std::unique_ptr<Ticket> ticket;
    {
        const std::lock_guard lock(m_Mutex);
        if (!key.empty()) {
            const auto found = m_PerKey.find(key);
            if (found != m_PerKey.end() && found->second >= m_PerAddress) {
                return nullptr;
            }
        }
        if (m_Entries.size() >= m_Max) {
            evicted = TakeOldestIdle();
            if (!evicted) {
                return nullptr;
            }
        }
        if (!key.empty()) {
            // Reached only past both refusals, so a refused connection leaves no count behind.
            ++m_PerKey[key];
        }
        m_Entries.emplace_front();
        m_Entries.front().key = key;
        m_Entries.front().idleSince = Now();
        ticket = std::make_unique<Ticket>(*this, m_Entries.begin());
    }
    if (evicted) {
        evicted->CloseIfIdle();
    }
    return ticket;
}

// No shared pointer to a connection may end under the mutex (its end releases its ticket),
// so only the one chosen is locked, and the caller lets it go after the mutex.
std::shared_ptr<ConnectionLimiter::Connection> ConnectionLimiter::TakeOldestIdle() {
    Entry* oldest = nullptr;
    for (Entry& entry : m_Entries) {
        if (entry.closing || !entry.idle.load(std::memory_order_acquire) ||
            entry.connection.expired()) {
            continue;
        }
        if (!oldest || entry.idleSince.load(std::memory_order_relaxed) <
                           oldest->idleSince.load(std::memory_order_relaxed)) {
            oldest = &entry;
        }
    }
    if (!oldest) {
        return nullptr;
    }
    // Marks the entry so that a second Admit does not choose it again while its ticket is still
    // alive.
    oldest->closing = true;
    return oldest->connection.lock();
}

void ConnectionLimiter::Release(std::list<Entry>::iterator entry) {
    const std::lock_guard lock(m_Mutex);
    if (!entry->key.empty()) {
        const auto found = m_PerKey.find(entry->key);
        // Drops a key at zero, so the map holds only addresses with open connections.
        if (found != m_PerKey.end() && --found->second <= 0) {
            m_PerKey.erase(found);
        }
    }
    m_Entries.erase(entry);
}

} // namespace server
