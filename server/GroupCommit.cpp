#include "server/GroupCommit.h"

#include <algorithm>

#include "server/ItemTransaction.h"

namespace server {

namespace {

bool InDoubt(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StorageInDoubt&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

GroupCommit::GroupCommit(Storage& storage, int writers, std::size_t maxBatch)
    : m_Storage(storage), m_MaxBatch(std::max<std::size_t>(1, maxBatch)) {
    for (int i = 0; i < std::max(1, writers); ++i) {
        m_Writers.emplace_back([this] { Write(); });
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

void GroupCommit::Execute(std::function<void(StorageTransaction&)> work) {
    Item item{std::move(work), {}, {}};
    auto done = item.done.get_future();
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopping) {
            throw StorageError("the database writer has stopped");
        }
        m_Queue.push_back(&item);
    }
    m_Queued.notify_one();
    done.get();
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
        }
        if (!RunBatch(batch) && batch.size() > 1 && !InDoubt(batch.front()->failure)) {
            // Nothing of the batch was kept: give each piece a transaction of its own, so
            // one that cannot be committed does not fail the others. (A commit in doubt may
            // have kept everything, so its batch is never run again.)
            for (Item* item : batch) {
                RunBatch({item});
            }
        }
        for (Item* item : batch) {
            if (item->failure) {
                item->done.set_exception(item->failure);
            } else {
                item->done.set_value();
            }
        }
    }
}

bool GroupCommit::RunBatch(const std::vector<Item*>& batch) {
    try {
        auto tx = m_Storage.Begin();
        for (Item* item : batch) {
            RunItem(*tx, *item);
        }
        tx->Commit();
    } catch (...) {
        const auto failure = std::current_exception();
        for (Item* item : batch) {
            item->failure = failure;
        }
        return false;
    }
    std::lock_guard lock(m_Mutex);
    ++m_Commits;
    m_Items += batch.size();
    return true;
}

void GroupCommit::RunItem(StorageTransaction& tx, Item& item) {
    for (int attempt = 0;; ++attempt) {
        tx.Savepoint();
        ItemTransaction view(tx);
        item.failure = nullptr;
        try {
            item.work(view);
        } catch (const StorageConflict&) {
            item.failure = std::current_exception();
            tx.RollbackToSavepoint();
            if (attempt < ConflictRetries) {
                continue;
            }
            return;
        } catch (...) {
            item.failure = std::current_exception();
        }
        if (view.Committed() && !item.failure) {
            tx.ReleaseSavepoint();
        } else {
            tx.RollbackToSavepoint();
        }
        return;
    }
}

} // namespace server
