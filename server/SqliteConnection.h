// One open SQLite database file with a cache of prepared statements. Not thread-safe: its
// owner serialises the use.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "server/SqliteStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteConnection {
  public:
    // Opens (creating if needed) the file; throws StorageError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements without parameters.
    void Exec(const std::string& sql);
    // The prepared statement for `sql`, prepared once and kept.
    SqliteStatement Prepare(const std::string& sql);
    // Runs one statement without parameters or rows, prepared once and kept (a transaction's
    // BEGIN, COMMIT and savepoints, which sqlite3_exec would parse each time).
    void Run(const std::string& sql);

  private:
    sqlite3* m_Db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_Statements;
};

} // namespace server
