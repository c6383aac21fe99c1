// The embedded SQLite backend: one database file in WAL mode with full synchronous commits,
// so a committed change is on disk. Writers take turns on one connection.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/SqliteConnection.h"
#include "server/Storage.h"

namespace server {

class SqliteStorage final : public Storage {
  public:
    // Opens or creates the file and applies pending migrations; throws StorageError.
    explicit SqliteStorage(const std::string& path);

    std::unique_ptr<StorageTransaction> Begin() override;
    bool Healthy() override;

  private:
    std::mutex m_Mutex;
    SqliteConnection m_Connection;
};

} // namespace server
