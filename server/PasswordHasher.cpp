#include "server/PasswordHasher.h"

#include <stdexcept>

#include <sodium.h>

namespace server {

PasswordHasher::PasswordHasher(PasswordHashCost cost) : m_Cost(cost) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
    if (cost.opsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        cost.memLimitBytes < crypto_pwhash_MEMLIMIT_MIN) {
        throw std::invalid_argument("password hash cost below libsodium's minimum");
    }
}

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), m_Cost.opsLimit,
                              m_Cost.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(const std::string& hash) const {
    return crypto_pwhash_str_needs_rehash(hash.c_str(), m_Cost.opsLimit, m_Cost.memLimitBytes) != 0;
}

} // namespace server
