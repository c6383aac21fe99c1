#include "server/Storage.h"

#include <string_view>

#include <libpq-fe.h>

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

// A keyword value as libpq's keyword form writes it: quoted when it is empty or holds a
// blank, a quote or a backslash.
std::string Quoted(std::string_view value) {
    if (!value.empty() && value.find_first_of(" \t\n\r\f\v'\\") == std::string_view::npos) {
        return std::string(value);
    }
    std::string text = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    text += '\'';
    return text;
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

// libpq reads the address itself, so whatever form a password takes (user:pass@, a
// `password=` parameter or keyword, percent-escapes in a parameter's name or value) is
// found the way the connection would find it. An address without one is shown as written;
// one with a password is shown as libpq's keywords with every secret value (libpq marks
// them: the password, the client key's pass phrase) replaced; one libpq cannot read is not
// shown at all.
std::string Storage::Redacted(const std::string& address) {
    if (!IsPostgres(address)) {
        return address;
    }
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
    PQfreemem(error);
    if (options == nullptr) {
        return "(a PostgreSQL address that cannot be read)";
    }
    bool secret = false;
    std::string keywords;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (option->val == nullptr) {
            continue;
        }
        const bool hidden = std::string_view(option->dispchar) == "*";
        secret = secret || hidden;
        if (!keywords.empty()) {
            keywords += ' ';
        }
        keywords += option->keyword;
        keywords += '=';
        keywords += hidden ? std::string("***") : Quoted(option->val);
    }
    PQconninfoFree(options);
    return secret ? keywords : address;
}

} // namespace server
