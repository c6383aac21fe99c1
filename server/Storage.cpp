#include "server/Storage.h"

#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> Storage::Open(const std::string& address) {
    const std::string sqlitePrefix = "sqlite:";
    if (address.rfind(sqlitePrefix, 0) == 0 && address.size() > sqlitePrefix.size()) {
        return std::make_unique<SqliteStorage>(address.substr(sqlitePrefix.size()));
    }
    throw StorageError("unsupported database setting (expected sqlite:PATH)");
}

} // namespace server
