// A database for the tests whose commits wait at a gate the test opens, which cannot commit
// a transaction that holds the account "doomed", and loses the connection while committing
// one that holds "uncertain" (after the commit went through).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "server/Storage.h"

class GatedStorage final : public server::Storage {
  public:
    explicit GatedStorage(const std::string& address);

    std::unique_ptr<server::StorageTransaction> Begin() override;
    std::unique_ptr<server::StorageTransaction> Read() override { return m_Inner->Read(); }
    bool Healthy() override { return true; }
    int Begun() const { return m_Begun; }

    // A closed gate holds every commit until Open().
    void Close();
    void Open();
    void WaitForACommitAtTheGate();

  private:
    class Transaction;

    void Pass();

    std::unique_ptr<server::Storage> m_Inner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = true;
    int m_AtGate = 0;
    std::atomic<int> m_Begun = 0;
};
