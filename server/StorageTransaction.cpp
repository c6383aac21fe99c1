/*
 * Fallback for backends that cannot look up many keys at once: one FindAccountByLoginKey() call
 * per key, with keys that match nothing left out.
 */
#include "server/StorageTransaction.h"

namespace server {

std::vector<Account>
StorageTransaction::FindAccountsByLoginKeys(const std::vector<std::string>& loginKeys) {
    std::vector<Account> accounts;
    for (const std::string& loginKey : loginKeys) {
        if (auto account = FindAccountByLoginKey(loginKey)) {
            accounts.push_back(std::move(*account));
        }
    }
    return accounts;
}

} // namespace server
