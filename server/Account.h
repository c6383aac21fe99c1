// An account as stored: identity, password hash, both lives counts and the totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

struct Account {
    std::int64_t id = 0;
    std::string login;    // as registered
    std::string loginKey; // folded login, unique
    // TR39 skeleton of the folded login, unique among those known; empty for an account whose
    // look-alike was registered first (both made before skeletons were kept).
    std::string loginSkeleton;
    std::string email;
    std::string emailKey; // folded e-mail, unique
    std::string passwordHash;
    std::string wallet; // empty: appLives counts, else lives
    std::int32_t lives = 0;
    std::int32_t appLives = 0;
    std::int64_t appLivesSinceMs = 0; // start of the current regain interval
    std::int32_t sumAppLives = 0;     // all app lives ever granted
    std::int64_t totalPoints = 0;
    std::string referralCode;
    std::optional<std::int64_t> referredBy; // the account whose code this one activated
    std::int64_t createdMs = 0;
};

} // namespace server
