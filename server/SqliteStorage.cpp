#include "server/SqliteStorage.h"

#include <stdexcept>

#include "server/OwnerOnly.h"
#include "server/SqliteSchema.h"
#include "server/SqliteTransaction.h"
#include "server/Storage.h"

namespace server {

namespace {

const std::string& Prepared(const std::string& path) {
    if (path == ":memory:") {
        return path;
    }
    try {
        return OwnerOnly::MakeFile(path);
    } catch (const std::runtime_error& e) {
        throw StorageError(e.what());
    }
}

} // namespace

// The file is made for the server's user alone before SQLite opens it; SQLite gives its
// journal files the database file's own permissions.
SqliteStorage::SqliteStorage(const std::string& path) : m_Path(path), m_Connection(Prepared(path)) {
    m_Connection.Exec("PRAGMA busy_timeout = 5000");
    m_Connection.Exec("PRAGMA journal_mode = WAL");
    m_Connection.Exec("PRAGMA synchronous = FULL");
    m_Connection.Exec("PRAGMA foreign_keys = ON");
    SqliteSchema::Migrate(m_Connection);
}

std::unique_ptr<StorageTransaction> SqliteStorage::Begin() {
    m_Mutex.lock();
    return std::make_unique<SqliteTransaction>(m_Connection, "BEGIN IMMEDIATE",
                                               [this] { m_Mutex.unlock(); });
}

std::unique_ptr<StorageTransaction> SqliteStorage::Read() {
    SqliteConnection* reader = TakeReader();
    return std::make_unique<SqliteTransaction>(*reader, "BEGIN",
                                               [this, reader] { ReturnReader(reader); });
}

SqliteConnection* SqliteStorage::TakeReader() {
    std::unique_lock lock(m_ReadersMutex);
    if (m_FreeReaders.empty() && m_Readers.size() < MaxReaders) {
        auto reader = std::make_unique<SqliteConnection>(m_Path);
        reader->Exec("PRAGMA busy_timeout = 5000");
        reader->Exec("PRAGMA query_only = ON");
        m_FreeReaders.push_back(reader.get());
        m_Readers.push_back(std::move(reader));
    }
    m_ReaderFree.wait(lock, [this] { return !m_FreeReaders.empty(); });
    SqliteConnection* reader = m_FreeReaders.back();
    m_FreeReaders.pop_back();
    return reader;
}

void SqliteStorage::ReturnReader(SqliteConnection* reader) {
    {
        std::lock_guard lock(m_ReadersMutex);
        m_FreeReaders.push_back(reader);
    }
    m_ReaderFree.notify_one();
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
