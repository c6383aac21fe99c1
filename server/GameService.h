// The calls of the game API on decoded requests: accounts, sign-in, referral codes, game
// starts and reports, leaderboards. Changes are committed in groups (GroupCommit) and a call
// is answered once its change is durable; a refusal is a record with status "error" and a
// message for the player, a database failure a StorageError. The blocking methods are meant
// for the worker threads. The calls that write also come in a form that never blocks, for the
// threads that serve connections: it checks what it can at once, hands password hashing and
// database reads to a worker and the change to the group commit, and answers through a reply
// on the connection's own thread; no thread waits for a commit.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseHead.h"
#include "server/AttemptLimiter.h"
#include "server/ClientKey.h"
#include "server/Clock.h"
#include "server/CredentialCache.h"
#include "server/GameRules.h"
#include "server/GroupCommit.h"
#include "server/GroupRead.h"
#include "server/LeaderboardCache.h"
#include "server/LivesPolicy.h"
#include "server/PasswordHasher.h"
#include "server/Storage.h"

namespace server {

namespace beans = Utils::NetworkinManager::NetworkBeans;

// Where a call goes on after a step on another thread; each runs the task later, never inside
// the call.
struct CallThreads {
    std::function<void(std::function<void()>)> network; // the thread of the caller's connection
    std::function<void(std::function<void()>)> workers; // a thread that may block
};

// A call's answer, or the failure (StorageError) that stopped it.
template <class Bean> struct Outcome {
    std::optional<Bean> answer;
    std::exception_ptr failure;
    // The answer, or throws the failure.
    const Bean& Get() const {
        if (failure) {
            std::rethrow_exception(failure);
        }
        return *answer;
    }
};
template <class Bean> using Reply = std::function<void(Outcome<Bean>)>;

struct ServiceSettings {
    GameRules rules;
    PasswordHashCost passwordHash;
    ClientKey clientKey;
    int databaseWriters = 1; // transactions written at once (GroupCommit)
};

class GameService {
  public:
    GameService(Storage& storage, const ServiceSettings& settings, const Clock& clock);

    beans::ResponseHead Register(const beans::RegistrationBean& request,
                                 const std::string& address);
    beans::ResponseHead CheckLogin(std::string_view login);
    beans::ResponseBean Authenticate(const beans::AuthorizationBean& request,
                                     const std::string& address);
    beans::ResponseHead ActivateReferralCode(const beans::AuthorizationBean& request,
                                             const std::string& address);
    beans::ResponseBean StartGame(const beans::AuthorizationBean& request,
                                  const std::string& address);
    beans::ResponseBean EndGame(const beans::EndGameBean& request, const std::string& address);

    // The same calls without blocking, on a thread that serves connections: `reply` runs
    // once on threads.network (or inside the call, when it is answered at once).
    void Register(beans::RegistrationBean request, std::string address, const CallThreads& threads,
                  Reply<beans::ResponseHead> reply);
    void ActivateReferralCode(beans::AuthorizationBean request, std::string address,
                              const CallThreads& threads, Reply<beans::ResponseHead> reply);
    void Authenticate(beans::AuthorizationBean request, std::string address,
                      const CallThreads& threads, Reply<beans::ResponseBean> reply);
    void StartGame(beans::AuthorizationBean request, std::string address,
                   const CallThreads& threads, Reply<beans::ResponseBean> reply);
    void EndGame(beans::EndGameBean request, std::string address, const CallThreads& threads,
                 Reply<beans::ResponseBean> reply);
    // The refusal of every sign-in call (authenticate, startGame, endGame) from an address
    // that has used up its wrong guesses, whatever the call holds; none while the address
    // may go on. Never blocks: it lets the network threads refuse a guessing run before
    // reading its bodies.
    std::optional<beans::ResponseBean> RefuseBlockedAddress(const std::string& address);
    // Waits until every change handed to the group commit has been committed and replied to.
    void Settle() {
        m_SignInReads.Settle();
        m_Writes.Settle();
    }
    // The same answer object for every call until the board may have changed.
    LeaderboardCache::Board Leaderboard(std::string_view platform);
    // The kept board of a known platform while it may still be answered, else null. Never
    // touches the database, so the threads that serve connections may call it. `refreshDue`
    // is set for the one caller that should then RefreshLeaderboard() on a worker.
    LeaderboardCache::Board KeptLeaderboard(std::string_view platform, bool& refreshDue);
    // Reads the board again and keeps it, for the caller KeptLeaderboard() picked.
    void RefreshLeaderboard(std::string_view platform);

    const GroupCommit& Writes() const { return m_Writes; }

    // Messages a player may see.
    static constexpr const char* WrongCredentials = "Wrong login or password";
    static constexpr const char* TooManyAttempts = "Too many attempts, try again later";
    static constexpr const char* TooManyAccounts =
        "Too many new accounts from your network, try again later";
    static constexpr const char* WrongClientKey = "This game version is not accepted";
    static constexpr const char* NoLivesLeft = "You have no lives left";
    static constexpr const char* LoginTaken = "This login has already been taken";
    static constexpr const char* LoginLooksTaken =
        "This login looks too much like one that has already been taken";
    static constexpr const char* EmailTaken = "This email is already registered";
    static constexpr const char* NoOpenGame = "No game in progress";
    static constexpr const char* PointsNotValid = "These points cannot be accepted";
    static constexpr const char* UnknownPlatform = "Unknown platform";
    static constexpr const char* ReferralEmpty = "Referral code can't be empty";
    static constexpr const char* ReferralUnknown = "Referral code is not valid";
    static constexpr const char* ReferralOwn = "You can't use your own referral code";
    static constexpr const char* ReferralUsed = "You have already used a referral code";

  private:
    struct SignIn {
        std::optional<Account> account; // set when the credentials are right
        std::string refusal;
        // For a right password whose stored hash has an older cost: its hash at today's cost.
        std::optional<std::string> newHash;
    };
    using SignedInNext = std::function<void(Outcome<SignIn>)>;

    // Who a call's credentials name, as its write checks them on the account row it reads.
    struct Caller {
        std::string loginKey;
        std::optional<std::string> passwordHash; // set: the row must still hold this hash
        bool Accepts(const Account* account) const;
    };

    // A game call that needs the caller signed in, on its way through the threads: `write`
    // runs in a group commit and answers nothing when the account row it read does not accept
    // the caller; `finish` turns what it answered into the reply, on the network thread.
    // What a game call's write answers: how it went, with the account as written (moved
    // from the row it read) unless the refusal carries none.
    struct Written {
        const char* status = "ok";
        const char* message = "";
        std::optional<Account> account;
        std::optional<beans::ScoresBean> scores;
    };
    struct SignedInCall {
        std::optional<std::string> login;
        std::optional<std::string> password;
        std::string address;
        std::string loginKey;
        std::function<std::optional<Written>(StorageTransaction&, const Caller&)> write;
        std::function<void(const Written&)>
            kept; // on the network thread, for an "ok"; may be empty
        CallThreads threads;
        Reply<beans::ResponseBean> reply;
    };
    using SharedCall = std::shared_ptr<SignedInCall>;
    // Writes with a remembered password when there is one, else after a full sign-in.
    void RunSignedIn(const SharedCall& call);
    // On a worker: the full sign-in, then the write.
    void VerifyThenWrite(const SharedCall& call);
    // Hands the write to the group commit; `rejected` runs on the network thread when the
    // row did not accept the caller.
    void Write(const SharedCall& call, Caller caller, std::function<void()> rejected);
    // Runs the non-blocking form of a call on this thread and waits for its reply.
    template <class Bean, class Start> Bean Await(Start start);
    // Which of a call's limits are used up: its login's or its address's wrong guesses.
    struct Blocks {
        bool login = false;
        bool address = false;
    };
    Blocks Blocked(const std::string& loginKey, const std::string& address);
    // The stored hash this login and password were verified against for a call that may go
    // on: the credential cache's, or while the login is blocked, the known device's (the same
    // login and password from this address); nothing while the address is blocked.
    std::optional<std::string> Remembered(const std::string& loginKey, std::string_view password,
                                          const std::string& address);
    std::optional<std::string> KnownDevice(const std::string& loginKey, std::string_view password,
                                           const std::string& address);
    void RememberDevice(const std::string& loginKey, std::string_view password,
                        const std::string& address, const std::string& storedHash);
    bool AdmitRegistration(const std::string& address);
    std::optional<Account> FindAccount(std::string_view login, const std::string& loginKey);
    static const char* LoginProblem(StorageTransaction& tx, const std::string& loginKey,
                                    const std::string& skeleton);
    // Why a new account cannot be made: its login or email is taken; else null.
    static const char* AccountProblem(StorageTransaction& tx, const Account& account);
    // The full sign-in on a worker; `next` runs on threads.network, once an older hash has
    // been replaced (its commit failing fails the sign-in).
    void Verify(std::optional<std::string> login, std::optional<std::string> password,
                std::string address, const CallThreads& threads, SignedInNext next);
    SignIn Check(const std::optional<std::string>& login,
                 const std::optional<std::string>& password, const std::string& address);
    // What a verified password leaves behind: remembered for its hash, its login's guesses
    // forgotten.
    void Accepted(const std::string& loginKey, std::string_view password,
                  const std::string& address, const std::string& storedHash);
    void UpgradeHash(SignIn signIn, std::string password, std::string address,
                     const CallThreads& threads, SignedInNext next);
    // The registration's steps after its checks: on a worker, then in the group commit.
    void CreateAccount(Account account, std::string password, const std::string& address,
                       const CallThreads& threads, Reply<beans::ResponseHead> reply);
    void WriteReferral(const std::string& loginKey, std::string code, const CallThreads& threads,
                       Reply<beans::ResponseHead> reply);
    // Hands `work` to the group commit and replies on threads.network with what it answered.
    void WriteThenReply(std::function<beans::ResponseHead(StorageTransaction&)> work,
                        std::string lockKey, const CallThreads& threads,
                        Reply<beans::ResponseHead> reply);
    // A sign-in with a remembered password, given the account as read: answered when the
    // account still holds `hash`, else verified in full on a worker.
    void RememberedSignIn(std::optional<Account> account, const std::string& hash,
                          beans::AuthorizationBean request, std::string address,
                          const CallThreads& threads, Reply<beans::ResponseBean> reply);
    void VerifyThenSignIn(beans::AuthorizationBean request, std::string address,
                          const CallThreads& threads, Reply<beans::ResponseBean> reply);
    // Answers a signed-in account, writing first the lives it regained.
    void SignedIn(Account account, const CallThreads& threads, Reply<beans::ResponseBean> reply);
    LeaderboardCache::Board SharedLeaderboardRead(std::string_view platform, std::int64_t now,
                                                  std::uint64_t version);
    LeaderboardCache::Board ReadLeaderboard(std::string_view platform, std::int64_t now,
                                            std::uint64_t version);
    beans::UserInfoBean ToBean(const Account& account) const;
    // An answer with the account and when its next life comes.
    beans::ResponseBean WithAccount(beans::ResponseHead head, const Account& account) const;
    beans::ResponseBean Answer(const Written& written) const;
    static bool KnownPlatform(std::string_view platform);

    Storage& m_Storage;
    GameRules m_Rules;
    ClientKey m_ClientKey;
    const Clock& m_Clock;
    GroupCommit m_Writes;    // every change to the database goes through it
    GroupRead m_SignInReads; // the sign-in reads of remembered passwords, on a database server
    LivesPolicy m_Lives;
    PasswordHasher m_Hasher;
    CredentialCache m_Cache;
    // Login, password and address of every recent sign-in: these go on while the login is
    // blocked (see Remembered).
    CredentialCache m_Devices;
    AttemptLimiter m_Attempts;
    AttemptLimiter m_RegistrationsPerMinute;
    AttemptLimiter m_RegistrationsPerDay;
    LeaderboardCache m_Boards;
    // The database read of each platform's board under way, which callers that miss meanwhile
    // wait for rather than read themselves.
    struct BoardRead {
        std::uint64_t id = 0;
        std::uint64_t version = 0; // the cache's version before the read began
        std::shared_future<LeaderboardCache::Board> board;
    };
    std::mutex m_ReadsMutex;
    std::map<std::string, BoardRead, std::less<>> m_Reads;
    std::uint64_t m_LastReadId = 0;
};

} // namespace server
