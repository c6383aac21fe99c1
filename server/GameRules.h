// The settings behind the game rules: lives, referral bonus, leaderboard size, the bound on
// reported points, the sign-in attempt limit and the registration limits. Defaults are the
// production values.
#pragma once

#include <cstdint>

namespace server {

struct GameRules {
    std::int32_t startAppLives = 5;        // app lives of a new account
    std::int32_t maxRegainedAppLives = 5;  // app lives come back one by one up to this count
    std::int64_t lifeRegainSeconds = 1200; // one app life every 20 minutes while below the cap
    std::int32_t referralBonusLives = 3;   // app lives for both accounts of a referral
    std::int32_t leaderboardSize = 100;
    std::int64_t leaderboardCacheMs = 1000; // how long a read leaderboard may be answered again
    // A report may hold at most pointsAllowance + pointsPerSecond * seconds since the start.
    std::int64_t pointsAllowance = 5000;
    std::int64_t pointsPerSecond = 1000;
    std::int32_t signInAttempts = 10;          // failed sign-ins allowed per login and address...
    std::int64_t signInWindowSeconds = 900;    // ...within this window
    std::int64_t signInLimitEntries = 100000;  // logins and addresses counted at most
    std::int64_t credentialCacheSeconds = 300; // how long a verified password is remembered
    std::int64_t credentialCacheEntries = 100000; // passwords and devices remembered at most
    // How long a login, password and address that signed in stay known, so that device is
    // still served while the login is blocked by others' wrong guesses.
    std::int64_t knownDeviceSeconds = 86400;
    std::int32_t registrationsPerMinute = 5; // new accounts per client address...
    std::int32_t registrationsPerDay = 30;   // ...per minute and per day
};

} // namespace server
