// The SQLite schema as numbered migrations. The database's user_version records how many
// have been applied; each runs once, in its own transaction, in order.
#pragma once

#include "server/SqliteConnection.h"

namespace server {

class SqliteSchema {
  public:
    // Brings the database up to the newest version; throws StorageError, e.g. for a
    // database written by a newer server.
    static void Migrate(SqliteConnection& connection);
    static int LatestVersion();
};

} // namespace server
