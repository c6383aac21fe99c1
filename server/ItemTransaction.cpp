#include "server/ItemTransaction.h"

#include <stdexcept>

namespace server {

void ItemTransaction::Savepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

void ItemTransaction::ReleaseSavepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

void ItemTransaction::RollbackToSavepoint() {
    throw std::logic_error("work in a group commit cannot set savepoints");
}

} // namespace server
