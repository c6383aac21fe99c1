#include "server/PgConnectionPool.h"

#include <chrono>

#include <pqxx/except>

#include "server/Storage.h"

namespace server {

namespace {

// A request waits this long for a connection before it is answered as a database failure.
constexpr auto AcquireTimeout = std::chrono::seconds(10);
constexpr int ConnectTimeoutSeconds = 5;

// libpq waits for an unreachable database host without end unless told otherwise.
std::string WithConnectTimeout(std::string address) {
    if (address.find("connect_timeout=") == std::string::npos) {
        address += address.find('?') == std::string::npos ? "?" : "&";
        address += "connect_timeout=" + std::to_string(ConnectTimeoutSeconds);
    }
    return address;
}

} // namespace

PgConnectionPool::Lease::Lease(PgConnectionPool& pool, std::unique_ptr<pqxx::connection> connection)
    : m_Pool(&pool), m_Connection(std::move(connection)) {}

PgConnectionPool::Lease::Lease(Lease&& other) noexcept
    : m_Pool(other.m_Pool), m_Connection(std::move(other.m_Connection)),
      m_Discard(other.m_Discard) {}

PgConnectionPool::Lease::~Lease() {
    if (m_Connection) {
        m_Pool->Return(std::move(m_Connection), m_Discard);
    }
}

PgConnectionPool::PgConnectionPool(std::string address, int size,
                                   std::function<void(pqxx::connection&)> setUp)
    : m_Address(WithConnectTimeout(std::move(address))), m_Size(size < 1 ? 1 : size),
      m_SetUp(std::move(setUp)) {}

PgConnectionPool::Lease PgConnectionPool::Acquire() {
    std::unique_lock lock(m_Mutex);
    const bool free = m_Returned.wait_for(lock, AcquireTimeout,
                                          [&] { return !m_Idle.empty() || m_Open < m_Size; });
    if (!free) {
        throw StorageError("every database connection stayed busy");
    }
    if (!m_Idle.empty()) {
        auto connection = std::move(m_Idle.back());
        m_Idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++m_Open;
    lock.unlock();
    try {
        auto connection = std::make_unique<pqxx::connection>(m_Address);
        if (m_SetUp) {
            m_SetUp(*connection);
        }
        return Lease(*this, std::move(connection));
    } catch (const std::exception& e) {
        lock.lock();
        --m_Open;
        m_Returned.notify_one();
        throw StorageError(std::string("cannot connect to the database: ") + e.what());
    }
}

// A broken connection most often means the database restarted, which broke the idle ones
// too: they are closed with it, so the next calls connect afresh instead of failing one by one.
void PgConnectionPool::Return(std::unique_ptr<pqxx::connection> connection, bool discard) {
    std::lock_guard lock(m_Mutex);
    if (discard || !connection->is_open()) {
        m_Open -= 1 + static_cast<int>(m_Idle.size());
        m_Idle.clear();
        connection.reset();
    } else {
        m_Idle.push_back(std::move(connection));
    }
    m_Returned.notify_one();
}

} // namespace server
