/*
 * Gives a test its own database on either backend and cleans up after it. The constructor turns
 * the backend into an address string; for PostgreSQL it first creates a randomly named schema,
 * which the destructor drops again. BackendTest::SetUp checks for the skip before it builds the
 * database, so a suite without a PostgreSQL address never tries to connect.
 */
#include "tests/server/TestDatabase.h"

#include <cstdlib>
#include <random>

#include <pqxx/connection>
#include <pqxx/nontransaction>

namespace {

std::string RandomName() {
    std::random_device random;
    return "zarvo_test_" + std::to_string(random()) + "_" + std::to_string(random());
}

void Execute(const std::string& sql) {
    pqxx::connection connection(TestDatabase::PostgresAddress());
    // A nontransaction commits each statement by itself, so no commit call follows.
    pqxx::nontransaction(connection).exec0(sql);
}

} // namespace

std::string TestDatabase::PostgresAddress() {
    const char* address = std::getenv("ZARVO_TEST_POSTGRES");
    return address ? address : "";
}

TestDatabase::TestDatabase(Backend backend) : m_Backend(backend) {
    if (backend == Backend::Sqlite) {
        m_Address = "sqlite:" + m_Folder.File("zarvo.sqlite");
        return;
    }
    m_Schema = RandomName();
    Execute("CREATE SCHEMA " + m_Schema);
    const std::string admin = PostgresAddress();
    // The search_path option makes unqualified table names resolve to the new schema. %3D is an
    // escaped '=', and an address that already has a '?' is extended with '&'.
    m_Address = admin + (admin.find('?') == std::string::npos ? "?" : "&") +
                "options=-csearch_path%3D" + m_Schema;
}

TestDatabase::~TestDatabase() {
    // The name stays empty for SQLite, whose file goes with m_Folder. An exception leaving a
    // destructor would end the test process, so a failed drop becomes a test failure.
    if (!m_Schema.empty()) {
        try {
            Execute("DROP SCHEMA " + m_Schema + " CASCADE");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot drop the test schema " << m_Schema << ": " << e.what();
        }
    }
}

void BackendTest::SetUp() {
    if (GetParam() == Backend::Postgres && TestDatabase::PostgresAddress().empty()) {
        GTEST_SKIP() << TestDatabase::NoPostgres;
    }
    database.emplace(GetParam());
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}
