#include "server/SqliteStorage.h"

#include "server/SqliteSchema.h"
#include "server/SqliteTransaction.h"

namespace server {

SqliteStorage::SqliteStorage(const std::string& path) : m_Connection(path) {
    m_Connection.Exec("PRAGMA busy_timeout = 5000");
    m_Connection.Exec("PRAGMA journal_mode = WAL");
    m_Connection.Exec("PRAGMA synchronous = FULL");
    m_Connection.Exec("PRAGMA foreign_keys = ON");
    SqliteSchema::Migrate(m_Connection);
}

std::unique_ptr<StorageTransaction> SqliteStorage::Begin() {
    std::unique_lock lock(m_Mutex);
    return std::make_unique<SqliteTransaction>(m_Connection, std::move(lock));
}

bool SqliteStorage::Healthy() {
    try {
        std::lock_guard lock(m_Mutex);
        auto statement = m_Connection.Prepare("SELECT 1");
        return statement.Step();
    } catch (const StorageError&) {
        return false;
    }
}

} // namespace server
