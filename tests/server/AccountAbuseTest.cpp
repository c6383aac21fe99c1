// What one hostile client can do to accounts: guess passwords, make accounts in a flood,
// crowd the attempt limiter. The owner of a login keeps playing; the others wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "server/AccountRules.h"
#include "server/AdminCommands.h"
#include "server/ApiRouter.h"
#include "server/AttemptLimiter.h"
#include "server/GameService.h"
#include "server/LoginText.h"
#include "server/PasswordHasher.h"
#include "tests/server/ManualClock.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestDatabase.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

constexpr std::int64_t Minute = 60 * 1000;

TEST(AttemptLimiter, CountsFailuresInASlidingWindow) {
    AttemptLimiter limiter(3, 10 * Minute, 100);
    for (const std::int64_t at : {std::int64_t{0}, 1 * Minute, 2 * Minute}) {
        EXPECT_FALSE(limiter.Blocked("login:kim", at));
        limiter.RecordFailure("login:kim", at);
    }
    EXPECT_TRUE(limiter.Blocked("login:kim", 2 * Minute));
    EXPECT_FALSE(limiter.Blocked("login:lou", 2 * Minute));
    EXPECT_TRUE(limiter.Blocked("login:kim", 10 * Minute - 1));
    EXPECT_FALSE(limiter.Blocked("login:kim", 10 * Minute)) << "the first failure left the window";
    limiter.RecordFailure("login:kim", 10 * Minute);
    EXPECT_TRUE(limiter.Blocked("login:kim", 10 * Minute));
    limiter.Forget("login:kim");
    EXPECT_FALSE(limiter.Blocked("login:kim", 10 * Minute));
}

// Keys of any length take the same room, and beyond the cap the key that failed longest ago
// goes first; keys whose failures have all left the window go on their own.
TEST(AttemptLimiter, KeepsBoundedRoomDroppingTheOldestFirst) {
    AttemptLimiter limiter(2, 10 * Minute, 3);
    const std::string longLogin(16 * 1024, 'x');
    for (const std::string& key : {std::string("a"), longLogin, std::string("c")}) {
        limiter.RecordFailure(key, 0);
        limiter.RecordFailure(key, 0);
    }
    limiter.RecordFailure("a", 1); // now the most recent
    limiter.RecordFailure("d", 2);
    EXPECT_EQ(limiter.Entries(), 3u);
    EXPECT_FALSE(limiter.Blocked(longLogin, 2)) << "the oldest was dropped";
    EXPECT_TRUE(limiter.Blocked("a", 2));
    EXPECT_TRUE(limiter.Blocked("c", 2));

    limiter.RecordFailure("e", 10 * Minute + 2);
    EXPECT_EQ(limiter.Entries(), 1u) << "every earlier failure left the window";
}

TEST(AttemptLimiter, AdmitsUpToTheLimitAtOnce) {
    AttemptLimiter limiter(5, Minute, 100);
    std::atomic<int> admitted = 0;
    std::vector<std::thread> callers;
    for (int i = 0; i < 16; ++i) {
        callers.emplace_back([&] { admitted += limiter.Admit("address:a", 0) ? 1 : 0; });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(admitted, 5);
    EXPECT_TRUE(limiter.Admit("address:b", 0));
    EXPECT_TRUE(limiter.Admit("address:a", Minute));
}

// Hashes slow enough (a few tenths of a second) that every caller arrives while the first
// ones still run, even on a busy machine.
PasswordHashCost SlowCost(int parallel, int queue) {
    return {8, 64u << 20, parallel, queue};
}

// Runs `count` hashes at once and answers how many were refused as busy. The callers start
// together, so none arrives after the first hashes are done.
int BusyOf(const PasswordHasher& hasher, int count, HashPriority priority) {
    std::atomic<int> busy = 0;
    std::latch ready(count);
    std::vector<std::thread> callers;
    for (int i = 0; i < count; ++i) {
        callers.emplace_back([&] {
            ready.arrive_and_wait();
            try {
                hasher.Hash("secret1", priority);
            } catch (const PasswordHasherBusy&) {
                ++busy;
            }
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    return busy;
}

TEST(PasswordHasher, RefusesHashesBeyondTheRunningAndTheQueue) {
    EXPECT_EQ(BusyOf(PasswordHasher(SlowCost(1, 2)), 8, HashPriority::SignIn), 5);
    EXPECT_EQ(BusyOf(PasswordHasher(SlowCost(1, 2)), 8, HashPriority::NewAccount), 6)
        << "new accounts leave half the queue to sign-ins";
    EXPECT_EQ(PasswordHasher::Parallel({2, 8192, 1 << 20, 0}),
              static_cast<int>(std::thread::hardware_concurrency()))
        << "never more hashes at once than there are cores";
}

// A registration flood on every core: the calls beyond the hashes and their queue get 503 at
// once, with a JSON body, instead of holding a worker thread each.
TEST(ApiRouter, AFullPasswordHashQueueIsA503) {
    TempFolder folder;
    auto storage = Storage::Open("sqlite:" + folder.File("db.sqlite"));
    ManualClock clock;
    ServiceSettings settings = TestServer::Settings({});
    settings.passwordHash = SlowCost(1, 0);
    GameService service(*storage, settings, clock);
    Metrics metrics;
    ApiRouter router(service, *storage, metrics);
    std::vector<ApiAnswer> answers(4);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        callers.emplace_back([&, i] {
            const std::string login = "flood" + std::to_string(i);
            answers[i] = router.Handle({"POST", "/api/zarvocar/register",
                                        R"({"email":")" + login + R"(@b","login":")" + login +
                                            R"(","password":"secret1"})",
                                        "198.51.100." + std::to_string(i)});
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    int busy = 0;
    for (const ApiAnswer& answer : answers) {
        if (answer.httpStatus == 503) {
            ++busy;
            EXPECT_EQ(answer.body, R"({"status":"error","message":")" +
                                       std::string(ApiRouter::BusyMessage) + R"("})");
            EXPECT_EQ(answer.call, "register");
        } else {
            EXPECT_EQ(answer.body, R"({"status":"ok","message":"Account created"})");
        }
    }
    EXPECT_EQ(busy, 3);
}

// A guessing run goes on long after its address is blocked: each of its calls is refused
// before its body is read, so a malformed one gets the same refusal, while another address
// is still told what is wrong with its request.
TEST(ApiRouter, ABlockedAddressIsRefusedBeforeItsBodyIsRead) {
    TempFolder folder;
    ManualClock clock;
    GameRules rules;
    rules.signInAttempts = 2;
    TestServer server("sqlite:" + folder.File("db.sqlite"), clock, rules);
    TestClient guesser(server.Origin());
    for (const char* login : {"ann", "bob"}) {
        ASSERT_EQ(guesser.Authenticate(login, "guess").Message(), GameService::WrongCredentials);
    }
    for (const char* call : {"authenticate", "startGame", "endGame"}) {
        const std::string path = std::string("/api/zarvocar/") + call;
        const HttpResult blocked = guesser.Post(path, "{not json");
        EXPECT_EQ(blocked.status, 200) << call;
        EXPECT_EQ(blocked.Message(), GameService::TooManyAttempts) << call;

        RawConnection other(server.Origin(), "127.0.0.2");
        other.Send(
            "POST " + path +
            " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 9\r\n\r\n{not json");
        std::string answer;
        EXPECT_TRUE(other.ClosedWithin(std::chrono::seconds(10), &answer));
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << call << ": " << answer;
    }
}

class AccountAbuse : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (!IsSkipped()) {
            storage = Storage::Open(database->Address());
        }
    }
    GameService& Service(const GameRules& rules) {
        service.emplace(*storage, TestServer::Settings(rules), clock);
        return *service;
    }
    static beans::AuthorizationBean Credentials(const std::string& login,
                                                const std::string& password) {
        return {login, password, TestClient::Key, ""};
    }

    std::unique_ptr<Storage> storage;
    ManualClock clock;
    std::optional<GameService> service;
};
ZARVO_ON_EVERY_BACKEND(AccountAbuse);

// Wrong guesses from anywhere block a login, but not the device its owner plays on: the game
// under way still ends with its result, and that device may sign in again. Every other
// address waits the block out, even with the right password, so the block is no cheaper
// oracle for guesses than Argon2id.
TEST_P(AccountAbuse, GuessesBlockALoginButNotItsOwnersDevice) {
    GameRules rules;
    rules.signInAttempts = 3;
    GameService& game = Service(rules);
    const std::string owner = "192.0.2.1";
    ASSERT_EQ(game.Register({"kim@b", "kim", "secret1"}, owner).status, "ok");
    ASSERT_EQ(game.StartGame(Credentials("kim", "secret1"), owner).status, "ok");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game.Authenticate(Credentials("KIM", "guess"), "203.0.113." + std::to_string(i))
                      .message,
                  GameService::WrongCredentials);
    }
    EXPECT_EQ(game.Authenticate(Credentials("kim", "secret1"), "203.0.113.50").message,
              GameService::TooManyAttempts)
        << "the right password from a new address waits too";
    EXPECT_EQ(game.StartGame(Credentials("kim", "secret1"), "203.0.113.51").message,
              GameService::TooManyAttempts);

    clock.AdvanceMinutes(10); // past the credential cache, inside the block
    beans::EndGameBean report{"kim", "secret1", TestClient::Key, "web", 1200};
    const auto ended = game.EndGame(report, owner);
    ASSERT_EQ(ended.status, "ok") << ended.message.value_or("");
    EXPECT_EQ(ended.data->points->bestResult, 1200);
    EXPECT_EQ(game.Authenticate(Credentials("kim", "secret1"), owner).status, "ok");
    EXPECT_EQ(game.StartGame(Credentials("kim", "secret1"), owner).status, "ok");
    EXPECT_EQ(game.Authenticate(Credentials("kim", "guess"), owner).message,
              GameService::TooManyAttempts)
        << "the owner's address gets no free guesses";

    clock.AdvanceMinutes(16);
    EXPECT_EQ(game.Authenticate(Credentials("kim", "secret1"), "203.0.113.50").status, "ok");
}

// A device is known for its password: a password changed meanwhile (by another instance)
// is not served from what this one remembers, blocked or not.
TEST_P(AccountAbuse, AKnownDeviceFollowsThePasswordStored) {
    GameRules rules;
    rules.signInAttempts = 1;
    GameService& game = Service(rules);
    ASSERT_EQ(game.Register({"lou@b", "lou", "secret1"}, "a").status, "ok");
    ASSERT_EQ(game.Authenticate(Credentials("lou", "secret1"), "a").status, "ok");
    game.Authenticate(Credentials("lou", "guess"), "b");
    ASSERT_EQ(game.Authenticate(Credentials("lou", "secret1"), "a").status, "ok");
    {
        auto tx = storage->Begin();
        const PasswordHasher hasher(TestServer::Settings({}).passwordHash);
        tx->UpdatePasswordHash(tx->FindAccountByLoginKey("lou")->id,
                               hasher.Hash("secret2", HashPriority::SignIn));
        tx->Commit();
    }
    EXPECT_EQ(game.Authenticate(Credentials("lou", "secret1"), "a").message,
              GameService::TooManyAttempts);
    EXPECT_EQ(game.StartGame(Credentials("lou", "secret1"), "a").message,
              GameService::TooManyAttempts);
}

TEST_P(AccountAbuse, RegistrationsAreLimitedPerAddressPerMinuteAndPerDay) {
    GameRules rules;
    rules.registrationsPerMinute = 2;
    rules.registrationsPerDay = 3;
    GameService& game = Service(rules);
    int made = 0;
    const auto registerFrom = [&](const std::string& address) {
        const std::string login = "player" + std::to_string(++made);
        return game.Register({login + "@b", login, "secret1"}, address);
    };
    EXPECT_EQ(registerFrom("a").status, "ok");
    EXPECT_EQ(registerFrom("a").status, "ok");
    EXPECT_EQ(registerFrom("a").message, GameService::TooManyAccounts);
    EXPECT_EQ(registerFrom("b").status, "ok") << "each address has its own count";
    EXPECT_EQ(game.Register({"bad", "player1", "secret1"}, "c").message, "Email is not valid")
        << "a refused form costs nothing of the address's share";
    clock.AdvanceMinutes(1);
    EXPECT_EQ(registerFrom("a").status, "ok");
    clock.AdvanceMinutes(1);
    EXPECT_EQ(registerFrom("a").message, GameService::TooManyAccounts) << "three a day";
    clock.AdvanceMinutes(24 * 60);
    EXPECT_EQ(registerFrom("a").status, "ok");
    EXPECT_EQ(storage->Read()->FindAccountByLoginKey("player3"), std::nullopt);
}

// Logins are compared as people read them.
TEST(LoginText, RefusesWhatCannotBeSeenAndFindsLookAlikes) {
    for (const char* hidden : {"ab\u200Bc", "\u202Eabc", "\uFEFFabc", "ab\u00ADc", "ab\u2066c",
                               "\u2800\u2800\u2800", "\u3164\u3164\u3164", "..."}) {
        EXPECT_NE(AccountRules::CheckLogin(hidden), std::nullopt) << hidden;
    }
    for (const char* readable : {"Zoë", "李小龍", "x_1", "Ann-Marie O'Neil", "ab\u2800c"}) {
        EXPECT_EQ(AccountRules::CheckLogin(readable), std::nullopt) << readable;
    }
    EXPECT_EQ(AccountRules::NormalLogin("Jose\u0301"), "Jos\u00e9");
    EXPECT_EQ(AccountRules::LoginKey("JOSE\u0301"), AccountRules::LoginKey("jos\u00e9"));
    const std::pair<const char*, const char*> alike[] = {
        {"paypal", "\u0440\u0430\u0443\u0440\u0430l"}, // Cyrillic р, а, у
        {"PayPal", "paypal"},
        {"Jose\u0301", "jos\u00e9"},
        {"b0b", "BOB"},
        {"rn-bob", "m-bob"},
    };
    for (const auto& [one, other] : alike) {
        EXPECT_EQ(LoginText::Skeleton(one), LoginText::Skeleton(other)) << one << " " << other;
    }
    EXPECT_NE(LoginText::Skeleton("anna"), LoginText::Skeleton("anne"));
    EXPECT_NE(AccountRules::CheckEmail("me@example.test\n"), std::nullopt);
    for (const std::string& controlled :
         {std::string("me\a@example.test"), std::string("me\0@b", 5), std::string("a\r\n@b")}) {
        EXPECT_NE(AccountRules::CheckEmail(controlled), std::nullopt) << controlled;
    }
}

// A new login must not look like one taken; its two spellings are one login.
TEST_P(AccountAbuse, LookAlikeLoginsAreRefusedAndSpellingsAreOne) {
    GameService& game = Service({});
    ASSERT_EQ(game.Register({"jose@b", "Jose\u0301", "secret1"}, "a").status, "ok");
    EXPECT_EQ(storage->Read()->FindAccountByLoginKey(AccountRules::LoginKey("jos\u00e9"))->login,
              "Jos\u00e9")
        << "kept in its normal form";
    EXPECT_EQ(game.Register({"jose2@b", "Jos\u00e9", "secret1"}, "b").message,
              GameService::LoginTaken);
    for (const char* typed : {"Jose\u0301", "jos\u00e9"}) {
        EXPECT_EQ(game.Authenticate(Credentials(typed, "secret1"), "a").status, "ok") << typed;
        EXPECT_EQ(game.StartGame(Credentials(typed, "secret1"), "a").status, "ok") << typed;
    }

    ASSERT_EQ(game.Register({"pay@b", "paypal", "secret1"}, "a").status, "ok");
    const std::string cyrillic = "\u0440\u0430\u0443\u0440\u0430l";
    EXPECT_EQ(game.CheckLogin(cyrillic).message, GameService::LoginLooksTaken);
    EXPECT_EQ(game.Register({"fake@b", cyrillic, "secret1"}, "b").message,
              GameService::LoginLooksTaken);
    EXPECT_EQ(game.Register({"zw@b", "pay\u200Bpal", "secret1"}, "b").message,
              "Login must not contain invisible or direction-changing characters");
    EXPECT_EQ(game.Register({"bel\a@b", "bell", "secret1"}, "b").message, "Email is not valid");
    EXPECT_EQ(storage->Read()->FindAccountByLoginKey(AccountRules::LoginKey(cyrillic)),
              std::nullopt);
}

// Accounts made before logins were normalised and compared by skeleton keep working as they
// are: look-alikes among them are reported, not changed, and new look-alikes are refused.
TEST_P(AccountAbuse, AccountsFromBeforeKeepWorking) {
    const PasswordHasher hasher(TestServer::Settings({}).passwordHash);
    const auto old = [&](const std::string& login, const std::string& code) {
        Account account;
        account.login = login;
        account.loginKey = AccountRules::OldLoginKey(login); // as the server then made it
        account.email = account.emailKey = code + "@b";
        account.referralCode = code;
        account.passwordHash = hasher.Hash("secret1", HashPriority::SignIn);
        account.appLives = 5;
        return account;
    };
    const std::string decomposed = "Rene\u0301";
    const std::string cyrillic = "\u0440\u0430\u0443\u0440\u0430l";
    {
        auto tx = storage->Begin();
        for (const Account& account :
             {old("paypal", "AAAAAAAA"), old(cyrillic, "BBBBBBBB"), old(decomposed, "CCCCCCCC")}) {
            tx->InsertAccount(account); // without a skeleton, as before
        }
        tx->Commit();
    }
    const auto rows = [&] {
        std::vector<std::optional<Account>> found;
        auto tx = storage->Read();
        for (const std::string& login : {std::string("paypal"), cyrillic, decomposed}) {
            found.push_back(tx->FindAccountByLoginKey(AccountRules::OldLoginKey(login)));
        }
        return found;
    };
    const auto before = rows();
    storage = Storage::Open(database->Address()); // the start-up that fills the skeletons
    GameService& game = Service({});
    for (const std::string& login : {std::string("paypal"), cyrillic, decomposed}) {
        EXPECT_EQ(game.Authenticate(Credentials(login, "secret1"), "a").status, "ok") << login;
        EXPECT_EQ(game.StartGame(Credentials(login, "secret1"), "a").status, "ok") << login;
        EXPECT_EQ(game.EndGame({login, "secret1", TestClient::Key, "web", 10}, "a").status, "ok")
            << login;
    }
    EXPECT_NO_THROW(AdminCommands::Run(*storage, {"set-wallet", decomposed, "w", "3"}))
        << "the operator names it as it was typed too";
    EXPECT_EQ(game.Register({"new@b", "P\u0430YPAL", "secret1"}, "b").message,
              GameService::LoginLooksTaken);
    EXPECT_EQ(game.Register({"new@b", "Ren\u00e9", "secret1"}, "b").message,
              GameService::LoginLooksTaken);
    auto after = rows();
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_TRUE(before[i] && after[i]);
        EXPECT_EQ(after[i]->login, before[i]->login);
        EXPECT_EQ(after[i]->loginKey, before[i]->loginKey);
        EXPECT_EQ(after[i]->passwordHash, before[i]->passwordHash);
        EXPECT_EQ(after[i]->email, before[i]->email);
    }
}

} // namespace
