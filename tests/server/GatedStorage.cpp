/*
 * Wraps a real storage so that a test decides when a commit goes through and how it ends.
 * Transactions from Begin() forward to the wrapped ones, but their Commit() first passes the gate
 * and then looks for the two special logins. Read() goes straight to the wrapped storage. The
 * gate's state sits under one mutex, and one condition variable wakes both sides.
 */
#include "tests/server/GatedStorage.h"

#include "server/ForwardingTransaction.h"

using namespace server;

namespace {

// A base rather than a member: bases are built in order, so the transaction exists before
// ForwardingTransaction gets its reference.
struct Owner {
    std::unique_ptr<StorageTransaction> inner;
};

} // namespace

class GatedStorage::Transaction final : private Owner, public ForwardingTransaction {
  public:
    Transaction(std::unique_ptr<StorageTransaction> wrapped, GatedStorage& storage)
        : Owner{std::move(wrapped)}, ForwardingTransaction(*Owner::inner), m_Storage(storage) {}
    void Commit() override {
        m_Storage.Pass();
        if (Owner::inner->FindAccountByLoginKey("doomed")) {
            throw StorageError("cannot commit this one");
        }
        const bool uncertain = Owner::inner->FindAccountByLoginKey("uncertain").has_value();
        ForwardingTransaction::Commit();
        if (uncertain) {
            throw StorageInDoubt("connection lost during the commit");
        }
    }

  private:
    GatedStorage& m_Storage;
};

GatedStorage::GatedStorage(const std::string& address) : m_Inner(Storage::Open(address)) {}

std::unique_ptr<StorageTransaction> GatedStorage::Begin() {
    ++m_Begun;
    return std::make_unique<Transaction>(m_Inner->Begin(), *this);
}

void GatedStorage::Close() {
    std::lock_guard lock(m_Mutex);
    m_Open = false;
}

void GatedStorage::Open() {
    std::lock_guard lock(m_Mutex);
    m_Open = true;
    m_Changed.notify_all();
}

void GatedStorage::WaitForACommitAtTheGate() {
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_AtGate > 0; });
}

void GatedStorage::Pass() {
    std::unique_lock lock(m_Mutex);
    ++m_AtGate;
    // Announces the arrival before waiting, or WaitForACommitAtTheGate() would sleep on.
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Open; });
    --m_AtGate;
}
