// Commits the writing work of many requests together. Work handed to Submit() waits in a queue;
// a writer thread takes everything queued, runs each piece in one transaction (a piece that
// fails or keeps nothing of what it wrote is undone on its own) and commits once, so one
// durable commit (one flush to disk) serves every request that arrived while the one before
// it was being written. Submit() calls the work's completion only after the commit that
// holds its changes, so nothing is answered before it is durable; no thread waits for it.
// A database server can take several writers' transactions at once (SQLite cannot: its
// writers take turns anyway), each taking its own batch from the queue. Where the storage
// flushes commits apart (Storage::FlushesApart), a flusher thread puts them on disk while the
// writer runs the next batch, and calls the completions once the flush that holds their
// batch is done, in the order the batches were written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ItemTransaction.h"
#include "server/Storage.h"

namespace server {

class GroupCommit {
  public:
    // `writers` threads; at most `maxBatch` pieces of work share a commit.
    explicit GroupCommit(Storage& storage, int writers = 1, std::size_t maxBatch = 256);
    // Finishes the work already queued, then stops the writers.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Called once the work's batch is committed (and flushed), with nullptr, or with what the
    // work threw or the StorageError that kept its changes from being committed. It runs on a
    // writer or the flusher thread, which it holds up: it hands the rest of the call on.
    using Done = std::function<void(std::exception_ptr)>;

    // Runs work(StorageTransaction&) inside the next batch, then done(). The work keeps its
    // changes by calling Commit() on the transaction it is given; returning without it, or
    // throwing, undoes only its own changes. The work may run more than once (after a
    // conflict, or when the batch's commit failed), so it must not act outside the
    // transaction. After the destructor began, done() is called at once with StorageError.
    // `lockKey`, when set, names the account the work reads first: the batch locks all its
    // works' accounts with one statement before running them (StorageTransaction::LockAccounts).
    void Submit(std::function<void(StorageTransaction&)> work, Done done, std::string lockKey = {});

    // Waits until no work is queued or being written: every done() has been called.
    void Settle();

    // Batches committed and pieces of work in them so far, and work waiting for its turn.
    std::size_t Commits() const;
    std::size_t Items() const;
    std::size_t Waiting() const;

    // How often one piece of work is tried again after a conflict. It is tried in a later
    // batch: the locks its own batch still holds may be what it ran into.
    static constexpr int ConflictRetries = 3;

  private:
    struct Item {
        std::function<void(StorageTransaction&)> work;
        Done done;
        std::string lockKey;
        std::exception_ptr failure; // of its last run
        bool conflicted = false;    // its last run met a conflict
        int conflicts = 0;
    };

    void Write();
    // Calls the completions of the batch's pieces that are finished, or hands them to the
    // flusher; the others go back to the queue.
    void Finish(const std::vector<Item*>& batch);
    void Flush();
    // Runs the batch in one transaction; false when the transaction as a whole failed and
    // none of it was kept.
    bool RunBatch(const std::vector<Item*>& batch);
    // One try at the batch in one transaction, committed if any piece kept its changes.
    // Without savepoints, answers the piece that failed or left something to undo, and
    // nothing of that try is kept; else nullptr.
    Item* RunTogether(const std::vector<Item*>& batch, bool savepoints);
    // Runs the work in a savepoint of its own; true when it kept its changes.
    bool RunItem(StorageTransaction& tx, Item& item);
    // Runs the work once; true when it kept its changes.
    bool Attempt(ItemTransaction& view, Item& item);

    Storage& m_Storage;
    std::size_t m_MaxBatch;
    const bool m_FlushesApart; // the flusher runs
    mutable std::mutex m_Mutex;
    std::condition_variable m_Queued;
    std::condition_variable m_Settled;
    std::deque<Item*> m_Queue; // owned: deleted once done() is called
    std::size_t m_Writing = 0; // pieces of work taken by a writer, not yet done
    bool m_Stopping = false;
    std::size_t m_Commits = 0;
    std::size_t m_Items = 0;
    std::vector<std::thread> m_Writers;
    // Finished pieces whose batches wait for the flusher (owned), in the order written.
    std::vector<Item*> m_Unflushed;
    std::condition_variable m_FlushDue;
    bool m_WritersStopped = false;
    std::thread m_Flusher;
};

} // namespace server
