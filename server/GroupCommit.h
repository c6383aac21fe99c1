// Commits the writing work of many requests together. Work handed to Run() waits in a queue;
// a writer thread takes everything queued, runs each piece in one transaction (a piece that
// fails or keeps nothing of what it wrote is undone on its own) and commits once, so one
// durable commit (one flush to disk) serves every request that arrived while the one before
// it was being written. Run() returns only after the commit that holds the work's changes:
// nothing is answered before it is durable.
// A database server can take several writers' transactions at once (SQLite cannot: its
// writers take turns anyway), each taking its own batch from the queue.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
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

    // Runs work(StorageTransaction&) inside the next batch and returns what it returned once
    // that batch is committed. The work keeps its changes by calling Commit() on the
    // transaction it is given; returning without it, or throwing, undoes only its own
    // changes. The work may run more than once (after a conflict, or when the batch's commit
    // failed), so it must not act outside the transaction. Throws what the work threw, or
    // StorageError when its changes could not be committed.
    template <class Work> auto Run(Work work) -> std::invoke_result_t<Work&, StorageTransaction&> {
        using Result = std::invoke_result_t<Work&, StorageTransaction&>;
        if constexpr (std::is_void_v<Result>) {
            Execute([&](StorageTransaction& tx) { work(tx); });
        } else {
            std::optional<Result> result;
            Execute([&](StorageTransaction& tx) { result.emplace(work(tx)); });
            return std::move(*result);
        }
    }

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
        std::promise<void> done;
        std::exception_ptr failure; // of its last run
        bool conflicted = false;    // its last run met a conflict
        int conflicts = 0;
    };

    void Execute(std::function<void(StorageTransaction&)> work);
    void Write();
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
    mutable std::mutex m_Mutex;
    std::condition_variable m_Queued;
    std::deque<Item*> m_Queue;
    bool m_Stopping = false;
    std::size_t m_Commits = 0;
    std::size_t m_Items = 0;
    std::vector<std::thread> m_Writers;
};

} // namespace server
