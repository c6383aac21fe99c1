/*
 * Works out app lives lazily from a stored count and the time the current regain interval began.
 * Spend() and SecondsToNextLife() trust the stored count, so Refresh() has to run before them.
 * Accounts with a wallet spend a separate count that does not regain here.
 */
#include "server/LivesPolicy.h"

#include <algorithm>
#include <limits>

namespace server {

namespace {

std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void LivesPolicy::Refresh(Account& account, std::int64_t nowMs) const {
    const std::int32_t cap = m_Rules.maxRegainedAppLives;
    if (account.appLives >= cap) {
        return;
    }
    // At least 1 ms, so a regain time of zero does not divide by zero below.
    const std::int64_t intervalMs = std::max<std::int64_t>(1, m_Rules.lifeRegainSeconds * 1000);
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - account.appLivesSinceMs);
    const std::int64_t regained =
        std::min<std::int64_t>(elapsed / intervalMs, cap - account.appLives);
    if (regained <= 0) {
        return;
    }
    account.appLives += static_cast<std::int32_t>(regained);
    account.sumAppLives = SaturatingAdd(account.sumAppLives, regained);
    // Moves on by whole intervals, keeping the started one: with 600 s per life and 1500 s
    // elapsed, two lives come back and 300 s still count towards the third.
    account.appLivesSinceMs =
        account.appLives >= cap ? nowMs : account.appLivesSinceMs + regained * intervalMs;
}

bool LivesPolicy::Spend(Account& account, std::int64_t nowMs) const {
    if (!account.wallet.empty()) {
        if (account.lives <= 0) {
            return false;
        }
        --account.lives;
        return true;
    }
    if (account.appLives <= 0) {
        return false;
    }
    // Tested before the life is taken. Below the cap the clock is already running, and restarting
    // it would delay the next life.
    if (account.appLives >= m_Rules.maxRegainedAppLives) {
        account.appLivesSinceMs =
            nowMs; // the regain clock starts with the first life below the cap
    }
    --account.appLives;
    return true;
}

std::optional<std::int32_t> LivesPolicy::SecondsToNextLife(const Account& account,
                                                           std::int64_t nowMs) const {
    if (!account.wallet.empty() || account.appLives >= m_Rules.maxRegainedAppLives) {
        return std::nullopt;
    }
    const std::int64_t intervalMs = std::max<std::int64_t>(1, m_Rules.lifeRegainSeconds * 1000);
    const std::int64_t left =
        std::clamp<std::int64_t>(account.appLivesSinceMs + intervalMs - nowMs, 0, intervalMs);
    // Rounds up: 1 ms left gives 1 second, 1001 ms gives 2.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>((left + 999) / 1000, std::numeric_limits<std::int32_t>::max()));
}

void LivesPolicy::Grant(Account& account, std::int32_t count) const {
    // May go past the cap; Refresh() then adds nothing until enough lives are spent.
    account.appLives = SaturatingAdd(account.appLives, count);
    account.sumAppLives = SaturatingAdd(account.sumAppLives, count);
}

} // namespace server
