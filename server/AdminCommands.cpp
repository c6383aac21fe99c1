/*
 * Carries out the operator's set-wallet command in one storage transaction: check the number, find
 * the account, change it, commit. Each refusal is an exception thrown before anything is written.
 */
#include "server/AdminCommands.h"

#include <stdexcept>

#include "server/AccountRules.h"

namespace server {

std::string AdminCommands::Run(Storage& storage, const std::vector<std::string>& words) {
    if (words.size() == 4 && words[0] == "set-wallet") {
        return SetWallet(storage, words[1], words[2], words[3]);
    }
    throw std::invalid_argument("admin commands: set-wallet LOGIN WALLET LIVES");
}

std::string AdminCommands::SetWallet(Storage& storage, const std::string& login,
                                     const std::string& wallet, const std::string& lives) {
    // Nine digits at most keep std::stoi within a 32-bit int. The digit test also refuses signs
    // and blanks, which std::stoi would accept, as in "-5".
    if (lives.empty() || lives.size() > 9 ||
        lives.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("LIVES must be a whole number from 0 to 999999999");
    }
    auto tx = storage.Begin();
    auto account = tx->FindAccountByLoginKey(AccountRules::LoginKey(login));
    if (!account) { // an account from before logins were normalised, named as it was typed
        account = tx->FindAccountByLoginKey(AccountRules::OldLoginKey(login));
    }
    if (!account) {
        throw std::invalid_argument("no account with the login " + login);
    }
    // Only wallet and lives change; appLives keeps its count for when the wallet is taken away.
    account->wallet = wallet;
    account->lives = std::stoi(lives);
    tx->UpdateAccount(*account);
    tx->Commit();
    return "account " + account->login + ": wallet \"" + wallet + "\", " + lives + " lives";
}

} // namespace server
