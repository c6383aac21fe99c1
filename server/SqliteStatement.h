// A prepared SQLite statement owned by its connection: bind parameters (1-based), step
// through rows, read columns. Resetting on destruction makes it ready for the next use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, const std::optional<std::int64_t>& value);

    // Advances to the next row; false when there are no more. Throws StorageError.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    std::optional<std::int64_t> OptionalInt(int column) const;
    std::string Text(int column) const;

  private:
    void Check(int code) const;

    sqlite3* m_Db;
    sqlite3_stmt* m_Statement;
};

} // namespace server
