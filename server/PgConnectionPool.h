// A bounded set of connections to one PostgreSQL database, shared by the worker threads.
// A connection is opened when first needed and dropped once it is found broken, so the
// pool reconnects by itself after the database comes back.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace server {

class PgConnectionPool {
  public:
    // One connection lent out; it goes back to the pool when the lease ends.
    class Lease {
      public:
        Lease(PgConnectionPool& pool, std::unique_ptr<pqxx::connection> connection);
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        pqxx::connection& Connection() { return *m_Connection; }
        // The connection is unusable: close it instead of returning it.
        void Discard() { m_Discard = true; }

      private:
        PgConnectionPool* m_Pool;
        std::unique_ptr<pqxx::connection> m_Connection;
        bool m_Discard = false;
    };

    // `setUp` runs on every new connection before it is first lent out.
    PgConnectionPool(std::string address, int size,
                     std::function<void(pqxx::connection&)> setUp = {});

    // Waits for a free connection (opening one if the pool is below its size); throws
    // StorageError when the database cannot be reached or every connection stays busy.
    Lease Acquire();

  private:
    void Return(std::unique_ptr<pqxx::connection> connection, bool discard);

    std::string m_Address;
    int m_Size;
    std::function<void(pqxx::connection&)> m_SetUp;
    std::mutex m_Mutex;
    std::condition_variable m_Returned;
    std::vector<std::unique_ptr<pqxx::connection>> m_Idle;
    int m_Open = 0; // idle plus lent out
};

} // namespace server
