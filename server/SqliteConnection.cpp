/*
 * Opens a SQLite database, runs SQL on it and reports failures as StorageError. Prepared
 * statements are cached by their exact SQL text and belong to the connection, which finalizes them
 * before closing; a SqliteStatement borrows one and must not be used after that.
 */
#include "server/SqliteConnection.h"

#include <mutex>

#include <sqlite3.h>

#include "server/Storage.h"

namespace server {

namespace {

// SQLite counts every allocation under a process-wide mutex unless told not to; nothing here
// reads the counts. It takes the setting only before its first use in the process.
void SkipMemoryCounts() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    SkipMemoryCounts();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and must be closed; the
        // text is copied first because closing frees it.
        std::string reason = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        throw StorageError("cannot open database " + path + ": " + reason);
    }
    sqlite3_extended_result_codes(m_Db, 1);
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : m_Statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_Db);
}

void SqliteConnection::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errmsg(m_Db);
        sqlite3_free(error);
        throw StorageError("sqlite: " + reason);
    }
}

SqliteStatement SqliteConnection::Prepare(const std::string& sql) {
    auto found = m_Statements.find(sql);
    if (found == m_Statements.end()) {
        sqlite3_stmt* statement = nullptr;
        // Only the first statement in the text is compiled. Asking again for the same text hands
        // out the same sqlite3_stmt, so two uses of it must not overlap.
        if (sqlite3_prepare_v3(m_Db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(m_Db));
        }
        found = m_Statements.emplace(sql, statement).first;
    }
    return SqliteStatement(m_Db, found->second);
}

void SqliteConnection::Run(const std::string& sql) {
    Prepare(sql).Run();
}

} // namespace server
