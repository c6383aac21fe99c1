#include "server/GroupCommit.h"

#include <algorithm>

#include "server/ItemTransaction.h"
#include "server/ThreadName.h"

namespace server {

namespace {

template <class Error> bool Is(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

GroupCommit::GroupCommit(Storage& storage, int writers, std::size_t maxBatch)
    : m_Storage(storage), m_MaxBatch(std::max<std::size_t>(1, maxBatch)),
      m_FlushesApart(storage.FlushesApart()) {
    if (m_FlushesApart) {
        m_Flusher = std::thread([this] {
            NameThisThread("zarvo-flush");
            Flush();
        });
    }
    for (int i = 0; i < std::max(1, writers); ++i) {
        m_Writers.emplace_back([this] {
            NameThisThread("zarvo-writer");
            Write();
        });
    }
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Queued.notify_all();
    for (auto& writer : m_Writers) {
        writer.join();
    }
    {
        std::lock_guard lock(m_Mutex);
        m_WritersStopped = true;
    }
    m_FlushDue.notify_all();
    if (m_FlushesApart) {
        m_Flusher.join();
    }
}

std::size_t GroupCommit::Commits() const {
    std::lock_guard lock(m_Mutex);
    return m_Commits;
}

std::size_t GroupCommit::Items() const {
    std::lock_guard lock(m_Mutex);
    return m_Items;
}

std::size_t GroupCommit::Waiting() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

void GroupCommit::Submit(std::function<void(StorageTransaction&)> work, Done done,
                         std::string lockKey) {
    auto item =
        std::make_unique<Item>(Item{std::move(work), std::move(done), std::move(lockKey), {}});
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Stopping) {
            m_Queue.push_back(item.release());
        }
    }
    if (item) {
        item->done(std::make_exception_ptr(StorageError("the database writer has stopped")));
        return;
    }
    m_Queued.notify_one();
}

void GroupCommit::Settle() {
    std::unique_lock lock(m_Mutex);
    m_Settled.wait(lock, [this] { return m_Queue.empty() && m_Writing == 0; });
}

void GroupCommit::Write() {
    for (;;) {
        std::vector<Item*> batch;
        {
            std::unique_lock lock(m_Mutex);
            m_Queued.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Queue.empty()) {
                return;
            }
            while (!m_Queue.empty() && batch.size() < m_MaxBatch) {
                batch.push_back(m_Queue.front());
                m_Queue.pop_front();
            }
            m_Writing += batch.size();
        }
        if (!RunBatch(batch) && batch.size() > 1 && !Is<StorageInDoubt>(batch.front()->failure)) {
            // Nothing of the batch was kept: give each piece a transaction of its own, so
            // one that cannot be committed does not fail the others. (A commit in doubt may
            // have kept everything, so its batch is never run again.)
            for (Item* item : batch) {
                RunBatch({item});
            }
        }
        Finish(batch);
    }
}

void GroupCommit::Finish(const std::vector<Item*>& batch) {
    std::vector<Item*> again;
    std::vector<Item*> finished;
    for (Item* item : batch) {
        if (item->conflicted && item->conflicts++ < ConflictRetries) {
            again.push_back(item);
        } else {
            finished.push_back(item);
        }
    }
    const bool flushing = m_FlushesApart;
    if (!flushing) {
        for (Item* item : finished) {
            const std::unique_ptr<Item> owned(item);
            owned->done(owned->failure);
        }
    }
    {
        std::lock_guard lock(m_Mutex);
        m_Queue.insert(m_Queue.begin(), again.begin(), again.end());
        if (flushing) {
            // Refusals too wait for the flush: they may rest on what an earlier batch wrote.
            m_Unflushed.insert(m_Unflushed.end(), finished.begin(), finished.end());
            m_Writing -= again.size();
        } else {
            m_Writing -= batch.size();
        }
        if (m_Queue.empty() && m_Writing == 0) {
            m_Settled.notify_all();
        }
    }
    if (flushing && !finished.empty()) {
        m_FlushDue.notify_one();
    }
}

// One flush serves every batch finished since the last one began. When it fails, nobody
// knows which of those commits reached the disk: each is in doubt.
void GroupCommit::Flush() {
    for (;;) {
        std::vector<Item*> finished;
        {
            std::unique_lock lock(m_Mutex);
            m_FlushDue.wait(lock, [this] { return m_WritersStopped || !m_Unflushed.empty(); });
            if (m_Unflushed.empty()) {
                return;
            }
            finished.swap(m_Unflushed);
        }
        std::exception_ptr failure;
        try {
            m_Storage.Flush();
        } catch (const StorageError& e) {
            failure = std::make_exception_ptr(StorageInDoubt(e.what()));
        }
        for (Item* item : finished) {
            const std::unique_ptr<Item> owned(item);
            owned->done(owned->failure ? owned->failure : failure);
        }
        std::lock_guard lock(m_Mutex);
        m_Writing -= finished.size();
        if (m_Queue.empty() && m_Writing == 0) {
            m_Settled.notify_all();
        }
    }
}

bool GroupCommit::RunBatch(const std::vector<Item*>& batch) {
    try {
        // Most work keeps its changes or refuses without writing, so the batch first runs
        // without savepoints (on a database server each costs a round trip). Should a piece
        // fail, or write and then not keep it, that transaction is dropped and the batch
        // runs again with a savepoint around each piece. (On PostgreSQL a failed statement
        // spoils the whole transaction anyway.)
        if (Item* spoiler = RunTogether(batch, false)) {
            std::vector<Item*> again = batch;
            if (spoiler->conflicted) {
                // Its conflict stands: it is tried again in a later batch, not against the
                // locks this one takes.
                std::erase(again, spoiler);
            }
            RunTogether(again, true);
        }
    } catch (...) {
        const auto failure = std::current_exception();
        const bool conflict = Is<StorageConflict>(failure);
        for (Item* item : batch) {
            item->failure = failure;
            item->conflicted = conflict;
        }
        return false;
    }
    return true;
}

GroupCommit::Item* GroupCommit::RunTogether(const std::vector<Item*>& batch, bool savepoints) {
    auto tx = m_Storage.Begin();
    std::vector<std::string> lockKeys;
    for (const Item* item : batch) {
        if (!item->lockKey.empty()) {
            lockKeys.push_back(item->lockKey);
        }
    }
    tx->LockAccounts(lockKeys);
    bool kept = false;
    for (Item* item : batch) {
        if (savepoints) {
            kept = RunItem(*tx, *item) || kept;
            continue;
        }
        ItemTransaction view(*tx);
        if (Attempt(view, *item)) {
            kept = true;
        } else if ((item->failure || view.Wrote()) && batch.size() > 1) {
            return item;
        }
    }
    if (!kept) {
        return nullptr; // nothing to keep: the transaction goes without a commit
    }
    tx->CommitUnflushed();
    std::lock_guard lock(m_Mutex);
    ++m_Commits;
    m_Items += batch.size();
    return nullptr;
}

bool GroupCommit::RunItem(StorageTransaction& tx, Item& item) {
    tx.Savepoint();
    ItemTransaction view(tx);
    if (Attempt(view, item)) {
        tx.ReleaseSavepoint();
        return true;
    }
    tx.RollbackToSavepoint();
    return false;
}

bool GroupCommit::Attempt(ItemTransaction& view, Item& item) {
    item.failure = nullptr;
    item.conflicted = false;
    try {
        item.work(view);
    } catch (const StorageConflict&) {
        item.failure = std::current_exception();
        item.conflicted = true;
    } catch (...) {
        item.failure = std::current_exception();
    }
    return view.Committed() && !item.failure;
}

} // namespace server
