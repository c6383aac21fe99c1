// The PostgreSQL backend: a pool of connections to one database that any number of server
// instances may share. Everything that must stay consistent lives in the database; account
// rows are locked by the transactions that change them.
#pragma once

#include <string>

#include "server/PgConnectionPool.h"
#include "server/PgTransaction.h"
#include "server/Storage.h"

namespace server {

class PgStorage final : public Storage {
  public:
    // Connects once to apply pending migrations; throws StorageError.
    PgStorage(const std::string& address, int poolSize);

    std::unique_ptr<StorageTransaction> Begin() override;
    std::unique_ptr<StorageTransaction> Read() override;
    bool Healthy() override;

  private:
    std::unique_ptr<StorageTransaction> Start(PgTransaction::Kind kind);

    PgConnectionPool m_Pool;
};

} // namespace server
