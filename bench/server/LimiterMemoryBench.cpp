// How much memory the sign-in attempt limiter holds under a guessing flood: every guess from
// an address of its own, for a login of its own of 16 KB (the largest a request body holds).
// Prints the heap the limiter took, per entry and in all, below and beyond its cap.
#include <malloc.h>

#include <cstdio>
#include <string>

#include "server/AttemptLimiter.h"
#include "server/GameRules.h"

namespace {

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// One wrong guess as the server counts it: against the login and against the address.
void Guess(server::AttemptLimiter& limiter, std::string& login, std::size_t i) {
    const std::string tag = std::to_string(i);
    login.replace(0, tag.size(), tag);
    limiter.RecordFailure("login:" + login, 0);
    limiter.RecordFailure("address:198.51." + std::to_string(i / 256 % 256) + "." +
                              std::to_string(i % 256) + "/" + tag,
                          0);
}

void Measure(std::size_t guesses, std::size_t cap) {
    const server::GameRules rules;
    const std::size_t before = HeapInUse();
    {
        server::AttemptLimiter limiter(rules.signInAttempts, rules.signInWindowSeconds * 1000, cap);
        std::string login(16 * 1024, 'x');
        for (std::size_t i = 0; i < guesses; ++i) {
            Guess(limiter, login, i);
        }
        const std::size_t entries = limiter.Entries();
        const std::size_t bytes = HeapInUse() - before;
        std::printf("%9zu guesses, cap %7zu: %7zu entries, %8.1f MB, %5.0f bytes per entry\n",
                    guesses, cap, entries, bytes / 1e6,
                    entries ? static_cast<double>(bytes) / entries : 0.0);
    }
}

} // namespace

int main() {
    const std::size_t cap = static_cast<std::size_t>(server::GameRules{}.signInLimitEntries);
    std::printf("attempt limiter memory, 16 KB logins, one address per guess\n");
    for (const std::size_t guesses : {std::size_t{2000}, cap / 2, cap, 3 * cap}) {
        Measure(guesses, cap);
    }
    return 0;
}
