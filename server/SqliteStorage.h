// The embedded SQLite backend: one database file in WAL mode whose log is synced after every
// commit, so a committed change is on disk (a group commit syncs apart, see Flush). Writers
// take turns on one connection; readers take a read-only connection from a pool, and WAL lets them
// read while a writer commits.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqliteConnection.h"
#include "server/Storage.h"

namespace server {

class SqliteStorage final : public Storage {
  public:
    // Opens or creates the file and applies pending migrations; throws StorageError.
    explicit SqliteStorage(const std::string& path);

    std::unique_ptr<StorageTransaction> Begin() override;
    std::unique_ptr<StorageTransaction> Read() override;
    bool Healthy() override;
    // WAL: readers never wait for the writer.
    bool ReadsNeverWait() const override { return true; }
    // Commits may leave syncing the write-ahead log to Flush(), which another thread calls
    // while the next transaction writes.
    bool FlushesApart() const override { return m_Path != ":memory:"; }
    void Flush() override;
    ~SqliteStorage() override;

    // Read connections are opened on demand up to this many; more readers wait for one.
    static constexpr std::size_t MaxReaders = 8;

  private:
    SqliteConnection* TakeReader();
    void ReturnReader(SqliteConnection* reader);

    std::string m_Path;
    std::mutex m_Mutex; // the writing connection's turn
    SqliteConnection m_Connection;
    std::mutex m_ReadersMutex;
    std::condition_variable m_ReaderFree;
    std::vector<std::unique_ptr<SqliteConnection>> m_Readers; // every one opened
    std::vector<SqliteConnection*> m_FreeReaders;
    std::mutex m_FlushMutex;
    int m_Log = -1; // the write-ahead log, opened by the first Flush()
};

} // namespace server
