#include "server/Storage.h"

#include "server/PgStorage.h"
#include "server/SqliteStorage.h"

namespace server {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0 && text.size() > prefix.size();
}

bool IsPostgres(const std::string& address) {
    return StartsWith(address, "postgresql://") || StartsWith(address, "postgres://");
}

} // namespace

std::unique_ptr<Storage> Storage::Open(const std::string& address, int poolSize) {
    const std::string sqlitePrefix = "sqlite:";
    if (StartsWith(address, sqlitePrefix)) {
        return std::make_unique<SqliteStorage>(address.substr(sqlitePrefix.size()));
    }
    if (IsPostgres(address)) {
        return std::make_unique<PgStorage>(address, poolSize);
    }
    throw StorageError("unsupported database setting (expected sqlite:PATH or postgresql://...)");
}

std::string Storage::Redacted(const std::string& address) {
    if (!IsPostgres(address)) {
        return address;
    }
    std::string text = address;
    const auto authority = text.find("://") + 3;
    const auto end = text.find_first_of("/?", authority);
    const auto at = text.rfind('@', end == std::string::npos ? text.size() : end);
    if (at != std::string::npos && at >= authority) {
        const auto colon = text.find(':', authority);
        if (colon < at) {
            text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    for (auto found = text.find("password="); found != std::string::npos;
         found = text.find("password=", found + 1)) {
        const bool isParameter = found > 0 && (text[found - 1] == '?' || text[found - 1] == '&');
        if (isParameter) {
            const auto start = found + 9;
            const auto stop = text.find('&', start);
            text.replace(start, (stop == std::string::npos ? text.size() : stop) - start, "***");
        }
    }
    return text;
}

} // namespace server
