/*
 * Turns single lookups into batches: Find queues a key, a reader thread moves up to m_MaxBatch
 * entries out under the mutex, and Answer queries storage and runs the completions with the mutex
 * released. The queue, m_Reading and m_Stopping are shared under m_Mutex. A key counts as queued
 * or as being read until its completion returns, which is what Settle relies on.
 */
#include "server/GroupRead.h"

#include <algorithm>
#include <unordered_map>

#include "server/ThreadName.h"

namespace server {

// Both limits are raised to at least 1: with no reader nothing would leave the queue, and a batch
// limit of 0 would make Read loop without taking a key.
GroupRead::GroupRead(Storage& storage, int readers, std::size_t maxBatch)
    : m_Storage(storage), m_MaxBatch(std::max<std::size_t>(1, maxBatch)) {
    for (int i = 0; i < std::max(1, readers); ++i) {
        m_Readers.emplace_back([this] {
            NameThisThread("zarvo-read");
            Read();
        });
    }
}

GroupRead::~GroupRead() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Queued.notify_all();
    for (auto& reader : m_Readers) {
        reader.join();
    }
}

void GroupRead::Find(std::string loginKey, Done done) {
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Stopping) {
            m_Queue.push_back({std::move(loginKey), std::move(done)});
            m_Queued.notify_one();
            return;
        }
    }
    done(std::nullopt, std::make_exception_ptr(StorageError("the database reader has stopped")));
}

void GroupRead::Settle() {
    std::unique_lock lock(m_Mutex);
    m_Settled.wait(lock, [this] { return m_Queue.empty() && m_Reading == 0; });
}

void GroupRead::Read() {
    for (;;) {
        std::vector<Wanted> batch;
        {
            std::unique_lock lock(m_Mutex);
            m_Queued.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            // Reached only when stopping, so keys queued earlier are still answered. With 300
            // queued and a limit of 256, one reader takes 256, then 44, then returns.
            if (m_Queue.empty()) {
                return;
            }
            while (!m_Queue.empty() && batch.size() < m_MaxBatch) {
                batch.push_back(std::move(m_Queue.front()));
                m_Queue.pop_front();
            }
            // Counted under the same lock as the removal, or Settle could see an empty queue while
            // this batch is unanswered.
            m_Reading += batch.size();
        }
        Answer(batch);
        std::lock_guard lock(m_Mutex);
        m_Reading -= batch.size();
        if (m_Queue.empty() && m_Reading == 0) {
            m_Settled.notify_all();
        }
    }
}

// Each call gets the row whose key is exactly its own.
void GroupRead::Answer(std::vector<Wanted>& batch) {
    std::vector<std::string> keys;
    keys.reserve(batch.size());
    for (const Wanted& wanted : batch) {
        keys.push_back(wanted.loginKey);
    }
    std::unordered_map<std::string, Account> found;
    try {
        for (Account& account : m_Storage.Read()->FindAccountsByLoginKeys(keys)) {
            std::string key = account.loginKey;
            found.emplace(std::move(key), std::move(account));
        }
    } catch (const StorageError&) {
        const auto failure = std::current_exception();
        for (Wanted& wanted : batch) {
            wanted.done(std::nullopt, failure);
        }
        return;
    }
    for (Wanted& wanted : batch) {
        const auto row = found.find(wanted.loginKey);
        // The row is copied because two calls in a batch may want the same key.
        wanted.done(row == found.end() ? std::nullopt : std::optional<Account>(row->second),
                    nullptr);
    }
}

} // namespace server
