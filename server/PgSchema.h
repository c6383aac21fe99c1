// The PostgreSQL schema as numbered migrations, the same steps as the SQLite schema's. The
// table schema_version records how many have run; each runs once, in its own transaction,
// under an advisory lock, so several servers starting at once migrate the database once.
#pragma once

#include <pqxx/connection>

namespace server {

class PgSchema {
  public:
    // Brings the database up to the newest version; throws StorageError, e.g. for a
    // database written by a newer server.
    static void Migrate(pqxx::connection& connection);
    static int LatestVersion();
};

} // namespace server
