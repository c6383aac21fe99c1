/*
 * Wraps one prepared statement: values are bound, Step() moves through the rows, and the column
 * getters read the row Step() last reached. Errors from binding and stepping become StorageError
 * through Check(). The destructor resets the statement without finalizing it, so it can be used
 * again.
 */
#include "server/SqliteStatement.h"

#include <sqlite3.h>

#include "server/Storage.h"

namespace server {

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement)
    : m_Db(db), m_Statement(statement) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_reset(m_Statement);
    // A reset alone keeps the old bindings; once cleared, a parameter left unbound next time reads
    // as NULL.
    sqlite3_clear_bindings(m_Statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(m_Statement, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
    Check(sqlite3_bind_text(m_Statement, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<std::int64_t>& value) {
    Check(value ? sqlite3_bind_int64(m_Statement, index, *value)
                : sqlite3_bind_null(m_Statement, index));
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(m_Statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // SQLITE_ROW and SQLITE_DONE differ from SQLITE_OK, so both must be handled before Check(),
    // which would throw on them.
    Check(code);
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(m_Statement, column);
}

std::optional<std::int64_t> SqliteStatement::OptionalInt(int column) const {
    if (sqlite3_column_type(m_Statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return Int(column);
}

std::string SqliteStatement::Text(int column) const {
    // Text before size: sqlite3_column_text may convert the value, and the byte count must be that
    // of the converted text.
    const auto* text = sqlite3_column_text(m_Statement, column);
    const int size = sqlite3_column_bytes(m_Statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

void SqliteStatement::Check(int code) const {
    if (code != SQLITE_OK) {
        throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(m_Db));
    }
}

} // namespace server
