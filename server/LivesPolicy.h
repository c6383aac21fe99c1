// How lives are counted, regained and spent. App lives come back one per interval while
// below the cap; they are worked out from the stored count and a timestamp when read.
#pragma once

#include <cstdint>
#include <optional>

#include "server/Account.h"
#include "server/GameRules.h"

namespace server {

class LivesPolicy {
  public:
    explicit LivesPolicy(const GameRules& rules) : m_Rules(rules) {}

    // Adds the app lives regained up to `nowMs`.
    void Refresh(Account& account, std::int64_t nowMs) const;
    // Spends one life of a refreshed account; false when it has none.
    bool Spend(Account& account, std::int64_t nowMs) const;
    // Seconds until a refreshed account regains its next app life, rounded up; none when no
    // life is coming (a wallet's lives, or app lives at the cap).
    std::optional<std::int32_t> SecondsToNextLife(const Account& account, std::int64_t nowMs) const;
    // Grants extra app lives to a refreshed account.
    void Grant(Account& account, std::int32_t count) const;

  private:
    GameRules m_Rules;
};

} // namespace server
