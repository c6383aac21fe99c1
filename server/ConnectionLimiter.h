// Decides who may hold the server's connections: at most `maxConnections` in all and
// `perAddress` from one client address, so that one address cannot take every connection.
// When all are taken, a new connection still gets in if some connection is idle (waiting for
// its next request with nothing received): the one idle the longest is closed for it. Safe to
// use from every network thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/address.hpp>

namespace server {

class ConnectionLimiter {
  public:
    // A connection that the limiter may ask to close while it is idle.
    class Connection {
      public:
        virtual ~Connection() = default;
        // Called from any thread; closes the connection if it is still idle.
        virtual void CloseIfIdle() = 0;
    };

  private:
    struct Entry {
        std::string key;
        std::weak_ptr<Connection> connection;
        std::atomic<bool> idle{true};
        std::atomic<std::int64_t> idleSince{0}; // steady clock, nanoseconds
        bool closing = false;                   // asked to close; under the mutex
    };

  public:
    // One admitted connection, counted until it is destroyed.
    class Ticket {
      public:
        Ticket(ConnectionLimiter& limiter, std::list<Entry>::iterator entry)
            : m_Limiter(limiter), m_Entry(entry) {}
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // Names the connection that an eviction closes.
        void Watch(std::weak_ptr<Connection> connection);
        // Idle: waiting for the client's next request (or its first bytes) with nothing
        // received. Cheap: no lock.
        void SetIdle(bool idle);

      private:
        ConnectionLimiter& m_Limiter;
        std::list<Entry>::iterator m_Entry;
    };

    ConnectionLimiter(int maxConnections, int perAddress);

    // The key a client address is counted under: the address itself, or for IPv6 its /64
    // network (what one host is given). IPv4 written as IPv6 counts as IPv4.
    static std::string AddressKey(const boost::asio::ip::address& address);

    // Admits a connection counted under `key` (empty: not counted per address, for a proxy
    // whose connections carry many clients' requests); null when it must be refused.
    std::unique_ptr<Ticket> Admit(const std::string& key);

  private:
    void Release(std::list<Entry>::iterator entry);
    // The idle connection to close for a new one, or none; under the mutex.
    std::shared_ptr<Connection> TakeOldestIdle();

    const std::size_t m_Max;
    const int m_PerAddress;
    std::mutex m_Mutex;
    std::list<Entry> m_Entries;
    std::unordered_map<std::string, int> m_PerKey;
};

} // namespace server
