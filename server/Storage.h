// Where accounts, games and results are kept. The API code sees only this interface, so a
// database backend can be swapped by the database setting alone.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "server/StorageTransaction.h"

namespace server {

// A database failure: the request cannot be served now, nothing was changed.
class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Two transactions got in each other's way (a deadlock, a serialisation failure, or a race
// for a unique key). Nothing of the failed one was kept; running the same work again may
// succeed.
class StorageConflict : public StorageError {
  public:
    using StorageError::StorageError;
};

// The connection to the database was lost while it committed: the changes may have been
// kept or not. Running the same work again could do it twice, so it must not be retried.
class StorageInDoubt : public StorageError {
  public:
    using StorageError::StorageError;
};

class Storage {
  public:
    virtual ~Storage() = default;

    // Starts a transaction that may write; concurrent writers are serialised.
    virtual std::unique_ptr<StorageTransaction> Begin() = 0;
    // Starts a transaction that only reads; it neither waits for nor holds up the writers.
    virtual std::unique_ptr<StorageTransaction> Read() = 0;
    // A cheap round trip to the database, for /healthz.
    virtual bool Healthy() = 0;
    // True when a read is local and never waits for long (no network, no writer), so the
    // threads that serve connections may read themselves rather than hand it to a worker.
    virtual bool ReadsNeverWait() const { return false; }
    // True when StorageTransaction::CommitUnflushed() leaves the flush to disk to Flush(),
    // so the next transaction need not wait for it.
    virtual bool FlushesApart() const { return false; }
    // Puts every commit made so far on disk; throws StorageError when that fails.
    virtual void Flush() {}

    // Opens the backend a database setting names: "sqlite:PATH", or a PostgreSQL address
    // ("postgresql://..." or "postgres://...") served by up to `poolSize` connections.
    // Throws StorageError.
    static std::unique_ptr<Storage> Open(const std::string& address, int poolSize = 8);
    // The setting with any password in it replaced by "***", fit for a log.
    static std::string Redacted(const std::string& address);
};

} // namespace server
