// A fresh, empty database of one backend for one test, removed afterwards. SQLite is a file
// in a temporary folder; PostgreSQL is a schema of its own in the database named by
// $ZARVO_TEST_POSTGRES (tools/with-postgres.sh starts one), so tests may run in parallel.
// Suites derived from BackendTest run once per backend and skip PostgreSQL without it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/server/TestServer.h"

enum class Backend { Sqlite, Postgres };

class TestDatabase {
  public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The database setting a server opens it with.
    const std::string& Address() const { return m_Address; }
    Backend Kind() const { return m_Backend; }
    // A temporary folder of the test's own, for files beside the database.
    std::string Folder() const { return m_Folder.Path().string(); }

    // Where the PostgreSQL tests connect to; empty when they are to be skipped.
    static std::string PostgresAddress();
    static constexpr const char* NoPostgres =
        "set ZARVO_TEST_POSTGRES to a PostgreSQL address to run this (tools/with-postgres.sh "
        "does, and tools/test.sh uses it)";

  private:
    Backend m_Backend;
    TempFolder m_Folder;
    std::string m_Schema;
    std::string m_Address;
};

// A suite run on every backend: GetParam() is the backend, `database` the test's own one.
class BackendTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override;

    std::optional<TestDatabase> database;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

#define ZARVO_ON_EVERY_BACKEND(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName)

inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}
