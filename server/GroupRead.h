// Reads the accounts of many calls together: a call queues a login key with a completion; a
// reader thread takes everything queued, reads all those accounts with one statement and
// hands each call its row. On a database server this costs one round trip and one statement
// for a whole batch of sign-ins instead of one each, and no thread waits for a read.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/Account.h"
#include "server/Storage.h"

namespace server {

class GroupRead {
  public:
    // The account of the key (none when there is no such account), or the StorageError that
    // kept it from being read. Runs on the reader thread, which it holds up: it hands the rest
    // of the call to another thread.
    using Done = std::function<void(std::optional<Account>, std::exception_ptr)>;

    // `readers` threads; at most `maxBatch` keys share a statement.
    explicit GroupRead(Storage& storage, int readers = 1, std::size_t maxBatch = 256);
    // Answers the keys already queued, then stops the readers.
    ~GroupRead();
    GroupRead(const GroupRead&) = delete;
    GroupRead& operator=(const GroupRead&) = delete;

    // After the destructor began, done() is called at once with StorageError.
    void Find(std::string loginKey, Done done);
    // Waits until nothing is queued or being read: every done() has been called.
    void Settle();

  private:
    struct Wanted {
        std::string loginKey;
        Done done;
    };

    void Read();
    void Answer(std::vector<Wanted>& batch);

    Storage& m_Storage;
    std::size_t m_MaxBatch;
    std::mutex m_Mutex;
    std::condition_variable m_Queued;
    std::condition_variable m_Settled;
    std::deque<Wanted> m_Queue;
    std::size_t m_Reading = 0;
    bool m_Stopping = false;
    std::vector<std::thread> m_Readers;
};

} // namespace server
