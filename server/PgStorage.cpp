#include "server/PgStorage.h"

#include <pqxx/except>
#include <pqxx/nontransaction>

#include "server/PgSchema.h"

namespace server {

PgStorage::PgStorage(const std::string& address, int poolSize)
    : m_Pool(address, poolSize, PgTransaction::Prepare) {
    auto lease = m_Pool.Acquire();
    PgSchema::Migrate(lease.Connection());
}

std::unique_ptr<StorageTransaction> PgStorage::Begin() {
    return Start(PgTransaction::Kind::Write);
}

std::unique_ptr<StorageTransaction> PgStorage::Read() {
    return Start(PgTransaction::Kind::Read);
}

// A pooled connection may have died while idle (the database restarted); that shows only
// when it is used, so a transaction that cannot begin gets one more try on a new connection.
std::unique_ptr<StorageTransaction> PgStorage::Start(PgTransaction::Kind kind) {
    for (int attempt = 0;; ++attempt) {
        try {
            return std::make_unique<PgTransaction>(m_Pool.Acquire(), kind);
        } catch (const pqxx::broken_connection& e) {
            if (attempt >= 1) {
                throw StorageError(std::string("database connection lost: ") + e.what());
            }
        }
    }
}

bool PgStorage::Healthy() {
    try {
        auto lease = m_Pool.Acquire();
        try {
            pqxx::nontransaction query(lease.Connection());
            return query.exec("SELECT 1").size() == 1;
        } catch (const std::exception&) {
            lease.Discard();
            return false;
        }
    } catch (const StorageError&) {
        return false;
    }
}

} // namespace server
