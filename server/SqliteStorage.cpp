#include "server/SqliteStorage.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (FlushesApart()) {
        // In WAL mode synchronous=NORMAL writes the log at a commit without syncing it (a
        // checkpoint still syncs the log before copying it into the database, and the
        // database after): Flush() syncs it, after every commit or, for a group commit,
        // while the next batch is written.
        m_Connection.Exec("PRAGMA synchronous = NORMAL");
    }
}

std::unique_ptr<StorageTransaction> SqliteStorage::Begin() {
    m_Mutex.lock();
    std::function<void()> flush;
    if (FlushesApart()) {
        flush = [this] { Flush(); };
    }
    return std::make_unique<SqliteTransaction>(
        m_Connection, "BEGIN IMMEDIATE", [this] { m_Mutex.unlock(); }, std::move(flush));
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

SqliteStorage::~SqliteStorage() {
    if (m_Log >= 0) {
        ::close(m_Log);
    }
}

// Syncs the write-ahead log through a descriptor of its own, checked against the file the
// log's name points to, so a log made anew is the one synced.
void SqliteStorage::Flush() {
    const std::string log = m_Path + "-wal";
    const auto failed = [&](const char* step) {
        return StorageError("cannot " + std::string(step) + " " + log + ": " +
                            std::strerror(errno));
    };
    std::lock_guard lock(m_FlushMutex);
    struct stat named {};
    if (::stat(log.c_str(), &named) != 0) {
        throw failed("find");
    }
    struct stat opened {};
    if (m_Log < 0 || ::fstat(m_Log, &opened) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        if (m_Log >= 0) {
            ::close(m_Log);
        }
        m_Log = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_Log < 0) {
            throw failed("open");
        }
    }
    if (::fdatasync(m_Log) != 0) {
        throw failed("sync");
    }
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
