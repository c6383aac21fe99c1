// Operator commands that change stored accounts, run from the command line next to (or
// instead of) a running server.
#pragma once

#include <string>
#include <vector>

#include "server/Storage.h"

namespace server {

class AdminCommands {
  public:
    // Runs "set-wallet LOGIN WALLET LIVES": gives the account a wallet (an empty WALLET
    // takes it away again) and sets its wallet lives. Returns what was done; throws
    // std::invalid_argument for a wrong command or an unknown login.
    static std::string Run(Storage& storage, const std::vector<std::string>& words);

  private:
    static std::string SetWallet(Storage& storage, const std::string& login,
                                 const std::string& wallet, const std::string& lives);
};

} // namespace server
