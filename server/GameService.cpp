/*
 * Answers the game's calls: registration, sign-in, referral codes, games and the leaderboard. The
 * calls that take a reply check what they can on the calling thread, hand password hashing to
 * threads.workers and database changes to m_Writes, and bring results back through
 * threads.network. Their overloads that return a value run the same path to its end inside Await.
 * Sign-ins share three stores: m_Cache for verified passwords, m_Devices for login, password and
 * address together, and m_Attempts for failures, which can block a login or an address.
 * Leaderboards come from m_Boards when it holds one, else from a read that callers may share.
 */
#include "server/GameService.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>

#include "server/AccountRules.h"
#include "server/LoginText.h"
#include "server/ReferralCode.h"

namespace server {

namespace {

beans::ResponseHead Head(const char* status, std::string message) {
    beans::ResponseHead head;
    head.status = status;
    head.message = std::move(message);
    return head;
}

beans::ResponseHead Ok(std::string message) {
    return Head("ok", std::move(message));
}
beans::ResponseHead Refuse(std::string message) {
    return Head("error", std::move(message));
}

beans::ResponseBean WithUser(beans::ResponseHead head, beans::UserInfoBean user) {
    beans::ResponseBean bean;
    // Assigns only the base part, which leaves the bean's own data member to be set separately.
    static_cast<beans::ResponseHead&>(bean) = std::move(head);
    // WithAccount and Answer add nextLifeSeconds and points to this afterwards.
    bean.data = beans::DataBean{std::move(user), std::nullopt, std::nullopt};
    return bean;
}

beans::ResponseBean Refusal(std::string message) {
    beans::ResponseBean bean;
    static_cast<beans::ResponseHead&>(bean) = Refuse(std::move(message));
    return bean;
}

// The beans carry 32-bit numbers where the account counts in 64 bits. Clamping sends 3000000000 as
// 2147483647, where a plain cast would give a negative number.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// True when normalising changes nothing. The sign-in paths use it to tell when a login might
// belong to an account that is stored under its old key.
bool IsNormal(std::string_view login) {
    return AccountRules::NormalLogin(login) == login;
}

// An absent text reads as empty (and never as a null pointer, which libsodium refuses).
std::string_view Text(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view("");
}

} // namespace

// The settings give seconds while the caches and limiters take milliseconds, hence the factors of
// 1000: a sign-in window of 900 seconds becomes 900000. The device store takes its capacity from
// the password cache's setting, and the two registration limiters take theirs from the sign-in
// limiter's, but each object has entries of its own.
GameService::GameService(Storage& storage, const ServiceSettings& settings, const Clock& clock)
    : m_Storage(storage), m_Rules(settings.rules), m_ClientKey(settings.clientKey), m_Clock(clock),
      m_Writes(storage, settings.databaseWriters), m_SignInReads(storage), m_Lives(settings.rules),
      m_Hasher(settings.passwordHash),
      m_Cache(settings.rules.credentialCacheSeconds * 1000,
              static_cast<std::size_t>(settings.rules.credentialCacheEntries)),
      m_Devices(settings.rules.knownDeviceSeconds * 1000,
                static_cast<std::size_t>(settings.rules.credentialCacheEntries)),
      m_Attempts(settings.rules.signInAttempts, settings.rules.signInWindowSeconds * 1000,
                 static_cast<std::size_t>(settings.rules.signInLimitEntries)),
      m_RegistrationsPerMinute(settings.rules.registrationsPerMinute, 60 * 1000,
                               static_cast<std::size_t>(settings.rules.signInLimitEntries)),
      m_RegistrationsPerDay(settings.rules.registrationsPerDay, 24 * 3600 * 1000,
                            static_cast<std::size_t>(settings.rules.signInLimitEntries)),
      m_Boards(settings.rules.leaderboardCacheMs, settings.rules.leaderboardSize) {}

beans::ResponseHead GameService::Register(const beans::RegistrationBean& request,
                                          const std::string& address) {
    // Capturing by reference works because Await returns only once the reply is in, and the
    // arguments live at least that long. The other overload takes its own copies of them.
    return Await<beans::ResponseHead>(
        [&](const CallThreads& threads, Reply<beans::ResponseHead> reply) {
            Register(request, address, threads, std::move(reply));
        });
}

void GameService::Register(beans::RegistrationBean request, std::string address,
                           const CallThreads& threads, Reply<beans::ResponseHead> reply) {
    // A login is kept in its normal form, so its two spellings of "é" are one login.
    const std::string login = AccountRules::NormalLogin(Text(request.login));
    const std::string_view email = Text(request.email);
    const std::string_view password = Text(request.password);
    for (const auto& problem : {AccountRules::CheckLogin(login), AccountRules::CheckEmail(email),
                                AccountRules::CheckPassword(password)}) {
        // The first problem in the order login, email, password is the one reported. The reply is
        // made right here, before a worker, the database or the hasher is used.
        if (problem) {
            return reply({Refuse(*problem), nullptr});
        }
    }
    Account account;
    account.login = login;
    account.loginKey = AccountRules::LoginKey(login);
    account.loginSkeleton = LoginText::Skeleton(login);
    account.email = email;
    account.emailKey = AccountRules::EmailKey(email);
    // The password is only a view into request, which ends with this call, so the worker's task
    // gets a string of its own.
    threads.workers([this, account = std::move(account), password = std::string(password),
                     address = std::move(address), threads, reply = std::move(reply)]() mutable {
        CreateAccount(std::move(account), std::move(password), address, threads, std::move(reply));
    });
}

// On a worker: the read, the registration limits and the hash; then the write, which does
// not hold the worker.
void GameService::CreateAccount(Account account, std::string password, const std::string& address,
                                const CallThreads& threads, Reply<beans::ResponseHead> reply) {
    // Moves the reply away, so it can be used only once; both uses below return at once.
    const auto answer = [&](const char* refusal) {
        threads.network([reply = std::move(reply), refusal] { reply({Refuse(refusal), nullptr}); });
    };
    try {
        // Refuse a taken login before paying for the hash, and check again before writing.
        if (const char* problem = AccountProblem(*m_Storage.Read(), account)) {
            return answer(problem);
        }
        // Counted before the hash is paid for, so a flood from one address costs one hash per
        // account it may make.
        if (!AdmitRegistration(address)) {
            return answer(TooManyAccounts);
        }
        account.passwordHash = m_Hasher.Hash(password, HashPriority::NewAccount);
    } catch (const std::exception&) { // StorageError or PasswordHasherBusy
        // The exception travels in the outcome's second member, apart from a refusal, which is an
        // ordinary answer with the status error.
        return threads.network([reply = std::move(reply), failure = std::current_exception()] {
            reply({std::nullopt, failure});
        });
    }
    // Read after the slow hash, and once, so that createdMs and appLivesSinceMs hold the same
    // moment, close to the insert.
    account.createdMs = m_Clock.NowMs();
    account.appLives = m_Rules.startAppLives;
    account.sumAppLives = m_Rules.startAppLives;
    account.appLivesSinceMs = account.createdMs;
    WriteThenReply(
        [account = std::move(account)](StorageTransaction& tx) {
            // Two registrations of one login can both pass the first check while their passwords
            // are being hashed. This second look, inside the write, catches the one that comes
            // later.
            if (const char* problem = AccountProblem(tx, account)) {
                return Refuse(problem);
            }
            // The lambda's captured account is const, so the referral code goes into a copy.
            Account stored = account;
            // Draws another code when one is already in use, so the insert gets a code that was
            // free when this transaction looked.
            do {
                stored.referralCode = ReferralCode::Generate();
            } while (tx.ReferralCodeTaken(stored.referralCode));
            tx.InsertAccount(stored);
            tx.Commit();
            return Ok("Account created");
        },
        {}, threads, std::move(reply));
}

// The writer thread only runs the statements; the reply goes to the network thread.
void GameService::WriteThenReply(std::function<beans::ResponseHead(StorageTransaction&)> work,
                                 std::string lockKey, const CallThreads& threads,
                                 Reply<beans::ResponseHead> reply) {
    // Shared by two callbacks that run one after the other: the writer's fills it, and the task on
    // the network thread empties it. It is read only when there is no failure, since otherwise the
    // work may not have filled it.
    auto answer = std::make_shared<beans::ResponseHead>();
    m_Writes.Submit(
        [work = std::move(work), answer](StorageTransaction& tx) { *answer = work(tx); },
        [threads, answer, reply = std::move(reply)](std::exception_ptr failure) {
            threads.network([answer, failure, reply] {
                if (failure) {
                    return reply({std::nullopt, failure});
                }
                reply({std::move(*answer), nullptr});
            });
        },
        std::move(lockKey));
}

// The login is judged before the email, so when both are taken the answer names the login. Each
// registration comes here up to twice: on a plain read before the hash, and again inside the
// write.
const char* GameService::AccountProblem(StorageTransaction& tx, const Account& account) {
    if (const char* problem = LoginProblem(tx, account.loginKey, account.loginSkeleton)) {
        return problem;
    }
    return tx.EmailKeyTaken(account.emailKey) ? EmailTaken : nullptr;
}

// Reserves nothing: a login reported as free can be taken a moment later, which is why
// registration checks it again in its own write.
beans::ResponseHead GameService::CheckLogin(std::string_view typed) {
    const std::string login = AccountRules::NormalLogin(typed);
    if (const auto problem = AccountRules::CheckLogin(login)) {
        return Refuse(*problem);
    }
    if (const char* problem = LoginProblem(*m_Storage.Read(), AccountRules::LoginKey(login),
                                           LoginText::Skeleton(login))) {
        return Refuse(problem);
    }
    return Ok("This login is free");
}

// A login is taken when its key is, and looks taken when another login looks the same. The
// skeleton goes first: each statement may see later commits (READ COMMITTED), so the same
// login registered meanwhile shows in the key too and is answered as taken.
const char* GameService::LoginProblem(StorageTransaction& tx, const std::string& loginKey,
                                      const std::string& skeleton) {
    const bool alike = tx.LoginSkeletonTaken(skeleton);
    if (tx.FindAccountByLoginKey(loginKey)) {
        return LoginTaken;
    }
    // An exact match has returned already, so alike now means a different login with the same
    // skeleton.
    return alike ? LoginLooksTaken : nullptr;
}

beans::ResponseBean GameService::Authenticate(const beans::AuthorizationBean& request,
                                              const std::string& address) {
    return Await<beans::ResponseBean>(
        [&](const CallThreads& threads, Reply<beans::ResponseBean> reply) {
            Authenticate(request, address, threads, std::move(reply));
        });
}

// With a remembered password the sign-in is answered on the network thread from one read of
// the account, which must still hold the hash the password was verified against: read right
// here on a backend whose reads never wait for long, else together with the other sign-ins
// waiting (GroupRead). Anything else is signed in on a worker.
void GameService::Authenticate(beans::AuthorizationBean request, std::string address,
                               const CallThreads& threads, Reply<beans::ResponseBean> reply) {
    std::string loginKey = AccountRules::LoginKey(Text(request.login));
    // A login in another form than NFC may name an account from before logins were
    // normalised: the full sign-in finds its key.
    auto hash = IsNormal(Text(request.login))
                    ? Remembered(loginKey, Text(request.password), address)
                    : std::nullopt;
    // Empty when the login is not in normal form, the password is not remembered, the address is
    // blocked, or the login is blocked and this is not a known device. The worker's Check then
    // decides, and gives the refusal if there is one.
    if (!hash) {
        return VerifyThenSignIn(std::move(request), std::move(address), threads, std::move(reply));
    }
    if (!m_Storage.ReadsNeverWait()) {
        return m_SignInReads.Find(
            std::move(loginKey), [this, hash = std::move(*hash), request = std::move(request),
                                  address = std::move(address), threads,
                                  reply = std::move(reply)](std::optional<Account> account,
                                                            std::exception_ptr failure) mutable {
                // The read's callback does no more than pass the account on, so the comparison and
                // the reply happen on the network thread.
                threads.network([this, hash = std::move(hash), request = std::move(request),
                                 address = std::move(address), threads, reply = std::move(reply),
                                 account = std::move(account), failure]() mutable {
                    if (failure) {
                        return reply({std::nullopt, failure});
                    }
                    RememberedSignIn(std::move(account), hash, std::move(request),
                                     std::move(address), threads, std::move(reply));
                });
            });
    }
    std::optional<Account> account;
    try {
        account = m_Storage.Read()->FindAccountByLoginKey(loginKey);
    } catch (const StorageError&) {
        return reply({std::nullopt, std::current_exception()});
    }
    RememberedSignIn(std::move(account), *hash, std::move(request), std::move(address), threads,
                     std::move(reply));
}

void GameService::RememberedSignIn(std::optional<Account> account, const std::string& hash,
                                   beans::AuthorizationBean request, std::string address,
                                   const CallThreads& threads, Reply<beans::ResponseBean> reply) {
    // The row holds another hash after a password change or a rehash. The remembered one then
    // proves nothing, so the password is verified in full instead of being refused; a missing
    // account takes the same way.
    if (account && account->passwordHash == hash) {
        return SignedIn(std::move(*account), threads, std::move(reply));
    }
    VerifyThenSignIn(std::move(request), std::move(address), threads, std::move(reply));
}

void GameService::VerifyThenSignIn(beans::AuthorizationBean request, std::string address,
                                   const CallThreads& threads, Reply<beans::ResponseBean> reply) {
    Verify(std::move(request.login), std::move(request.password), std::move(address), threads,
           [this, threads, reply = std::move(reply)](Outcome<SignIn> signIn) {
               // The failure is tested first, because the answer is empty when one is set. After
               // that, an answer without an account is a refusal and carries its text.
               if (signIn.failure) {
                   return reply({std::nullopt, signIn.failure});
               }
               if (!signIn.answer->account) {
                   return reply({Refusal(signIn.answer->refusal), nullptr});
               }
               SignedIn(std::move(*signIn.answer->account), threads, reply);
           });
}

// The account as the sign-in read it; lives that came back meanwhile are written first.
void GameService::SignedIn(Account account, const CallThreads& threads,
                           Reply<beans::ResponseBean> reply) {
    const std::int64_t now = m_Clock.NowMs();
    const std::int32_t appLives = account.appLives;
    // Works on the local copy. Comparing appLives from before and after shows whether a life came
    // back; when none did, the sign-in ends without a write.
    m_Lives.Refresh(account, now);
    if (account.appLives == appLives) {
        return reply({WithAccount(Ok("Signed in"), account), nullptr});
    }
    auto written = std::make_shared<std::optional<Account>>();
    // Reads the row again inside the write, because it may have changed since the sign-in read it.
    // Saving the earlier copy would undo, for example, the life spent by a game started in
    // between.
    m_Writes.Submit(
        [this, loginKey = account.loginKey, now, written](StorageTransaction& tx) {
            *written = tx.FindAccountByLoginKey(loginKey);
            if (*written) {
                m_Lives.Refresh(**written, now);
                tx.UpdateAccount(**written);
                tx.Commit();
            }
        },
        [this, threads, written, reply = std::move(reply)](std::exception_ptr failure) {
            threads.network([this, written, failure, reply] {
                if (failure) {
                    return reply({std::nullopt, failure});
                }
                // No row here means that the account went away between the sign-in's read and this
                // write; it is answered like a wrong password.
                reply(
                    {*written ? WithAccount(Ok("Signed in"), **written) : Refusal(WrongCredentials),
                     nullptr});
            });
        });
}

beans::ResponseHead GameService::ActivateReferralCode(const beans::AuthorizationBean& request,
                                                      const std::string& address) {
    return Await<beans::ResponseHead>(
        [&](const CallThreads& threads, Reply<beans::ResponseHead> reply) {
            ActivateReferralCode(request, address, threads, std::move(reply));
        });
}

void GameService::ActivateReferralCode(beans::AuthorizationBean request, std::string address,
                                       const CallThreads& threads,
                                       Reply<beans::ResponseHead> reply) {
    std::string code = ReferralCode::Normalize(Text(request.referralCode));
    Verify(
        std::move(request.login), std::move(request.password), std::move(address), threads,
        [this, code = std::move(code), threads, reply = std::move(reply)](Outcome<SignIn> signIn) {
            if (signIn.failure) {
                return reply({std::nullopt, signIn.failure});
            }
            if (!signIn.answer->account) {
                return reply({Refuse(signIn.answer->refusal), nullptr});
            }
            // Tested only after the sign-in, so someone with a wrong password hears about the
            // password and not about the code.
            if (code.empty()) {
                return reply({Refuse(ReferralEmpty), nullptr});
            }
            WriteReferral(signIn.answer->account->loginKey, code, threads, reply);
        });
}

void GameService::WriteReferral(const std::string& loginKey, std::string code,
                                const CallThreads& threads, Reply<beans::ResponseHead> reply) {
    // Taken once, outside the transaction, so both accounts are brought up to the same moment.
    const std::int64_t now = m_Clock.NowMs();
    WriteThenReply(
        [this, loginKey, code = std::move(code), now](StorageTransaction& tx) {
            auto account = tx.FindAccountByLoginKey(loginKey);
            if (!account) {
                return Refuse(WrongCredentials);
            }
            // SetReferrer below records the referrer, and this test then refuses a second
            // activation, so an account collects the bonus for entering a code only once.
            if (account->referredBy) {
                return Refuse(ReferralUsed);
            }
            auto referrer = tx.FindAccountByReferralCode(code);
            if (!referrer) {
                return Refuse(ReferralUnknown);
            }
            // With one's own code, account and referrer would be two copies of one row: each would
            // get the bonus, and the second update would overwrite the first.
            if (referrer->id == account->id) {
                return Refuse(ReferralOwn);
            }
            // Refresh goes before Grant, so the count is up to date when the bonus, 3 lives by
            // default, is added.
            for (Account* each : {&*account, &*referrer}) {
                m_Lives.Refresh(*each, now);
                m_Lives.Grant(*each, m_Rules.referralBonusLives);
            }
            tx.UpdateAccount(*account);
            tx.UpdateAccount(*referrer);
            tx.SetReferrer(account->id, referrer->id);
            tx.Commit();
            return Ok("Referral code activated");
        },
        {}, threads, std::move(reply));
}

beans::ResponseBean GameService::StartGame(const beans::AuthorizationBean& request,
                                           const std::string& address) {
    return Await<beans::ResponseBean>(
        [&](const CallThreads& threads, Reply<beans::ResponseBean> reply) {
            StartGame(request, address, threads, std::move(reply));
        });
}

void GameService::StartGame(beans::AuthorizationBean request, std::string address,
                            const CallThreads& threads, Reply<beans::ResponseBean> reply) {
    // Checked before any password work, so a wrong key costs no hash and records no failed
    // sign-in. With no key configured Matches is false, and every start is refused.
    if (!m_ClientKey.Matches(Text(request.key))) {
        return reply({Refusal(WrongClientKey), nullptr});
    }
    // Shared because the write, its callbacks and a later full verification all need the call
    // after this function has returned. Of the members left empty here, the login key is set by
    // RunSignedIn and the write just below; kept stays empty, as a started game changes no
    // leaderboard.
    auto call = std::make_shared<SignedInCall>(SignedInCall{std::move(request.login),
                                                            std::move(request.password),
                                                            std::move(address),
                                                            {},
                                                            {},
                                                            {},
                                                            threads,
                                                            std::move(reply)});
    call->write = [this](StorageTransaction& tx, const Caller& caller) -> std::optional<Written> {
        // Read in play: a backend that then sees no open game abandons none.
        auto found = tx.FindAccountInPlay(caller.loginKey);
        // Returning empty means that the caller was not accepted. Nothing has been written at this
        // point, and Write then runs its rejected callback instead of replying.
        if (!caller.Accepts(found ? &found->account : nullptr)) {
            return std::nullopt;
        }
        std::optional<Account> account = std::move(found->account);
        const std::int64_t now = m_Clock.NowMs();
        m_Lives.Refresh(*account, now);
        // A start refused for want of lives still saves and commits the refreshed account, and
        // sends it back, so the player sees the current count along with the refusal.
        if (!m_Lives.Spend(*account, now)) {
            tx.UpdateAccount(*account);
            tx.Commit();
            return Written{"error", NoLivesLeft, std::move(account), std::nullopt};
        }
        // Gets the account with the life already spent, which is why there is no UpdateAccount on
        // this path.
        tx.StartGame(*account, now);
        tx.Commit();
        return Written{"ok", "Game started", std::move(account), std::nullopt};
    };
    RunSignedIn(call);
}

beans::ResponseBean GameService::EndGame(const beans::EndGameBean& request,
                                         const std::string& address) {
    return Await<beans::ResponseBean>(
        [&](const CallThreads& threads, Reply<beans::ResponseBean> reply) {
            EndGame(request, address, threads, std::move(reply));
        });
}

void GameService::EndGame(beans::EndGameBean request, std::string address,
                          const CallThreads& threads, Reply<beans::ResponseBean> reply) {
    if (!m_ClientKey.Matches(Text(request.key))) {
        return reply({Refusal(WrongClientKey), nullptr});
    }
    std::string platform(Text(request.platform));
    if (!KnownPlatform(platform)) {
        return reply({Refusal(UnknownPlatform), nullptr});
    }
    const std::int32_t points = request.points;
    // A negative number would pass the upper bound further down and lower the account's total.
    if (points < 0) {
        return reply({Refusal(PointsNotValid), nullptr});
    }
    auto call = std::make_shared<SignedInCall>(SignedInCall{std::move(request.login),
                                                            std::move(request.password),
                                                            std::move(address),
                                                            {},
                                                            {},
                                                            {},
                                                            threads,
                                                            std::move(reply)});
    call->write = [this, platform, points](StorageTransaction& tx,
                                           const Caller& caller) -> std::optional<Written> {
        auto found = tx.FindAccountInPlay(caller.loginKey);
        if (!caller.Accepts(found ? &found->account : nullptr)) {
            return std::nullopt;
        }
        // Tested after Accepts, so whether a game is open is told only to a caller whose password
        // holds.
        if (!found->game) {
            return Written{"error", NoOpenGame, std::nullopt, std::nullopt};
        }
        const std::int64_t now = m_Clock.NowMs();
        // Whole seconds, rounded down, so 2999 ms count as 2. The lower limit of zero covers a
        // clock that was set back after the game began.
        const std::int64_t seconds =
            std::max<std::int64_t>(0, (now - found->game->startedMs) / 1000);
        // With the default rules, a report 10 seconds after the start may hold 5000 + 1000 * 10 =
        // 15000 points; 15001 is refused, and this call leaves the game open. The sum is made in
        // 64 bits, so a long game does not overflow it.
        if (points > m_Rules.pointsAllowance + m_Rules.pointsPerSecond * seconds) {
            return Written{"error", PointsNotValid, std::nullopt, std::nullopt};
        }
        Account& account = found->account;
        // Changes only the copy in memory. FinishGame gets it with the new total and the refreshed
        // lives, and when that returns empty, this function leaves without a commit.
        account.totalPoints += points;
        m_Lives.Refresh(account, now);
        const auto scores = tx.FinishGame(account, found->game->id, platform, points, now);
        if (!scores) {
            // closed meanwhile by a call on another connection
            return Written{"error", NoOpenGame, std::nullopt, std::nullopt};
        }
        tx.Commit();
        return Written{"ok", "Result saved", std::move(account),
                       beans::ScoresBean{points, scores->best, scores->top}};
    };
    // Runs after the write has ended without a failure and with the status ok, so the boards are
    // not told of a result that was refused or not stored.
    call->kept = [this, platform, points](const Written&) {
        m_Boards.ResultReported(platform, points);
    };
    RunSignedIn(call);
}

LeaderboardCache::Board GameService::Leaderboard(std::string_view platform) {
    if (!KnownPlatform(platform)) {
        auto refusal = std::make_shared<beans::LeaderboardResponse>();
        refusal->status = "error";
        refusal->message = UnknownPlatform;
        return refusal;
    }
    const std::int64_t now = m_Clock.NowMs();
    // Find fills this in on a miss too. It stands for what had been reported when the caller
    // looked, and later decides whether a running read may be shared and whether the new board may
    // be kept.
    std::uint64_t version = 0;
    if (auto kept = m_Boards.Find(platform, now, version)) {
        return kept;
    }
    return SharedLeaderboardRead(platform, now, version);
}

// Callers that miss together share one read: a read that began after a caller's miss holds
// every result the caller could know of, so the caller may answer with it. A read that began
// before is not enough (a result reported since may be missing), so such a caller reads itself.
LeaderboardCache::Board GameService::SharedLeaderboardRead(std::string_view platform,
                                                           std::int64_t now,
                                                           std::uint64_t version) {
    std::promise<LeaderboardCache::Board> result;
    std::uint64_t id = 0;
    {
        std::unique_lock lock(m_ReadsMutex);
        const auto running = m_Reads.find(platform);
        // A caller that missed at version 7 may wait for a read begun at 7 or 8, but not for one
        // begun at 6, which could lack a result the caller knows of.
        if (running != m_Reads.end() && running->second.version >= version) {
            const auto board = running->second.board;
            // Released before the wait, as callers for the other platform would otherwise be held
            // up for the length of this read.
            lock.unlock();
            return board.get();
        }
        id = ++m_LastReadId;
        // Takes the place of an older read that is still running. Those already waiting for that
        // one keep their own copy of its shared future and are still answered.
        m_Reads.insert_or_assign(std::string(platform),
                                 BoardRead{id, version, result.get_future().share()});
    }
    const auto finished = [&] {
        std::lock_guard lock(m_ReadsMutex);
        const auto ours = m_Reads.find(platform);
        // A newer read may have taken this platform's place in the meantime. Comparing the id
        // leaves that entry alone, so later callers can still find and share it.
        if (ours != m_Reads.end() && ours->second.id == id) {
            m_Reads.erase(ours);
        }
    };
    try {
        auto board = ReadLeaderboard(platform, now, version);
        result.set_value(board);
        finished();
        return board;
    } catch (...) {
        // Callers waiting on the shared future get the same exception as this one; without it they
        // would see only a broken promise.
        result.set_exception(std::current_exception());
        finished();
        throw;
    }
}

// Does not read the database: it returns the kept board or null, and sets refreshDue when the
// caller should have RefreshLeaderboard run. Null covers an unknown platform as well as a miss,
// and Leaderboard tells the two apart. A refresh is claimed only with a board in hand.
LeaderboardCache::Board GameService::KeptLeaderboard(std::string_view platform, bool& refreshDue) {
    refreshDue = false;
    if (!KnownPlatform(platform)) {
        return nullptr;
    }
    const std::int64_t now = m_Clock.NowMs();
    std::uint64_t version = 0;
    auto kept = m_Boards.Find(platform, now, version);
    refreshDue = kept && m_Boards.ClaimRefresh(platform, now);
    return kept;
}

void GameService::RefreshLeaderboard(std::string_view platform) {
    const std::int64_t now = m_Clock.NowMs();
    std::uint64_t version = 0;
    // Only the version is wanted, so the returned board is dropped. It must be taken before the
    // read, or a result reported during the read would go unnoticed.
    m_Boards.Find(platform, now, version);
    ReadLeaderboard(platform, now, version);
}

// The board from the database, kept unless a result was reported since `version`.
LeaderboardCache::Board GameService::ReadLeaderboard(std::string_view platform, std::int64_t now,
                                                     std::uint64_t version) {
    const auto entries = m_Storage.Read()->Leaderboard(platform, m_Rules.leaderboardSize);
    beans::LeaderboardRespData data;
    data.platform = std::string(platform);
    // Made even when there are no entries, so an empty leaderboard is sent as an empty list and
    // not as a missing one.
    data.leaderboard.emplace();
    for (const auto& entry : entries) {
        data.leaderboard->push_back(beans::LeaderboardData{entry.login, entry.points});
    }
    auto answer = std::make_shared<beans::LeaderboardResponse>();
    answer->status = "ok";
    answer->message = "Leaderboard";
    answer->data = std::move(data);
    // Passes the number of entries and the points of the last one along with the board. An empty
    // result has no last entry to ask, hence the 0.
    m_Boards.Store(platform, answer, entries.size(), entries.empty() ? 0 : entries.back().points,
                   now, version);
    return answer;
}

// With a hash, the row must hold exactly that one, as the password was only remembered. Without a
// hash, any existing row will do, because VerifyThenWrite has just checked the password in full.
bool GameService::Caller::Accepts(const Account* account) const {
    return account && (!passwordHash || account->passwordHash == *passwordHash);
}

// A password remembered with the hash it was verified against is checked against the row the
// call's own write reads (no read of its own beforehand); when that row holds another hash, or
// the password is not remembered, it is verified in full on a worker, outside any transaction.
void GameService::RunSignedIn(const SharedCall& call) {
    call->loginKey = AccountRules::LoginKey(Text(call->login));
    if (!IsNormal(Text(call->login))) {
        // Maybe an account from before logins were normalised: the sign-in finds its key.
        return VerifyThenWrite(call);
    }
    if (auto hash = Remembered(call->loginKey, Text(call->password), call->address)) {
        // The last argument is what happens when the row no longer holds the remembered hash: a
        // full verification instead of a refusal. That second attempt carries no hash to compare,
        // so it cannot lead back here.
        return Write(call, Caller{call->loginKey, std::move(hash)},
                     [this, call] { VerifyThenWrite(call); });
    }
    VerifyThenWrite(call);
}

void GameService::VerifyThenWrite(const SharedCall& call) {
    Verify(call->login, call->password, call->address, call->threads,
           [this, call](Outcome<SignIn> signIn) {
               if (signIn.failure) {
                   return call->reply({std::nullopt, signIn.failure});
               }
               if (!signIn.answer->account) {
                   return call->reply({Refusal(signIn.answer->refusal), nullptr});
               }
               // Uses the key of the account that was found and not the call's own, since the two
               // differ for an account stored under its old login key.
               Write(call, Caller{signIn.answer->account->loginKey, std::nullopt}, [call] {
                   call->reply({Refusal(WrongCredentials), nullptr}); // the account is gone
               });
           });
}

// The writer thread only runs the call's statements; the answer is made on the network thread.
void GameService::Write(const SharedCall& call, Caller caller, std::function<void()> rejected) {
    // Tells three endings apart: after a failure it is not looked at, empty means that the caller
    // was not accepted, and a value is the answer to send.
    auto written = std::make_shared<std::optional<Written>>();
    // Copied now, because caller is moved into the lambda before the key is handed over.
    std::string lockKey = caller.loginKey;
    m_Writes.Submit(
        [call, caller = std::move(caller), written](StorageTransaction& tx) {
            *written = call->write(tx, caller);
        },
        [this, call, written, rejected = std::move(rejected)](std::exception_ptr failure) {
            call->threads.network([this, call, written, rejected, failure] {
                if (failure) {
                    return call->reply({std::nullopt, failure});
                }
                if (!*written) {
                    return rejected();
                }
                // An error can come from a write that went through, such as a start without lives,
                // so the absence of a failure is not enough. StartGame sets no kept, hence the
                // first test.
                if (call->kept && std::string_view((*written)->status) == "ok") {
                    call->kept(**written);
                }
                call->reply({Answer(**written), nullptr});
            });
        },
        std::move(lockKey));
}

// The calling thread stands in for both the network thread and the workers: it runs what
// the call hands to them, in turn, until the reply comes.
template <class Bean, class Start> Bean GameService::Await(Start start) {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;
    std::optional<Outcome<Bean>> outcome;
    // Serves as both thread kinds, so the tasks run one at a time in the order they were posted.
    // The lock is needed because callbacks of m_Writes or m_SignInReads may post from other
    // threads.
    const auto post = [&](std::function<void()> task) {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
        ready.notify_one(); // under the lock: once the reply is in, this frame may be gone
    };
    // Does not notify, because replies come on this very thread: either directly within start or
    // from a task taken out of the queue below. The loops look at outcome again after each task.
    start(CallThreads{post, post}, [&](Outcome<Bean> answered) {
        std::lock_guard lock(mutex);
        outcome = std::move(answered);
    });
    std::unique_lock lock(mutex);
    while (!outcome) {
        ready.wait(lock, [&] { return outcome || !tasks.empty(); });
        while (!tasks.empty() && !outcome) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            // The task may post another one or give the reply, and both lock this mutex, which
            // cannot be locked twice by one thread.
            lock.unlock();
            task();
            lock.lock();
        }
    }
    return outcome->Get();
}

GameService::Blocks GameService::Blocked(const std::string& loginKey, const std::string& address) {
    const std::int64_t now = m_Clock.NowMs();
    // Logins and addresses are counted in one limiter, and the prefixes keep them apart: a login
    // that reads like an address does not share that address's count.
    return {m_Attempts.Blocked("login:" + loginKey, now),
            m_Attempts.Blocked("address:" + address, now)};
}

// Looks at the address alone and costs neither a database read nor a hash. A block on the login is
// left to Remembered and Check, which let a known device through.
std::optional<beans::ResponseBean> GameService::RefuseBlockedAddress(const std::string& address) {
    if (!m_Attempts.Blocked("address:" + address, m_Clock.NowMs())) {
        return std::nullopt;
    }
    return Refusal(TooManyAttempts);
}

// Wrong guesses from anywhere block a login, but its owner's device goes on: what this
// instance verified for this login, password and address. Any other caller waits the block
// out, even with the right password, so a blocked login tells no guesser whether a password
// is right (see docs/server.md, Sign-in). A hit is remembered for the device at once: an
// entry is tied to the stored hash, so one the account's row no longer holds never matches.
std::optional<std::string> GameService::Remembered(const std::string& loginKey,
                                                   std::string_view password,
                                                   const std::string& address) {
    const Blocks blocks = Blocked(loginKey, address);
    // A blocked address gets nothing, not even as a known device. The empty result sends the call
    // on to Check, which answers with TooManyAttempts.
    if (blocks.address) {
        return std::nullopt;
    }
    // While the login is blocked only the device store counts, because m_Cache knows no addresses
    // and would let the right password in from anywhere.
    auto hash = blocks.login ? KnownDevice(loginKey, password, address)
                             : m_Cache.Find(loginKey, password, m_Clock.NowMs());
    if (hash) {
        RememberDevice(loginKey, password, address, *hash);
    }
    return hash;
}

// The device is the login and the address together; addresses never hold a NUL.
std::optional<std::string> GameService::KnownDevice(const std::string& loginKey,
                                                    std::string_view password,
                                                    const std::string& address) {
    // The NUL keeps the two parts apart: without it, address 10 with login 1x and address 101 with
    // login x would both read 101x.
    return m_Devices.Find(address + '\0' + loginKey, password, m_Clock.NowMs());
}

void GameService::RememberDevice(const std::string& loginKey, std::string_view password,
                                 const std::string& address, const std::string& storedHash) {
    m_Devices.Remember(address + '\0' + loginKey, password, storedHash, m_Clock.NowMs());
}

// The minute's count first: one refused by the day's limit then costs only a place in the
// minute, which the day's block outlasts.
bool GameService::AdmitRegistration(const std::string& address) {
    const std::int64_t now = m_Clock.NowMs();
    // The second limiter is not asked when the first refuses. With the default rules, the sixth
    // try within a minute is refused and the day's count stays at 5.
    return m_RegistrationsPerMinute.Admit(address, now) &&
           m_RegistrationsPerDay.Admit(address, now);
}

// Runs Check on a worker and gives its result to next, which is called on the network thread in
// all three cases: after an exception, after the stored hash has been replaced, or directly. A
// refusal is not a failure; it arrives as a SignIn without an account.
void GameService::Verify(std::optional<std::string> login, std::optional<std::string> password,
                         std::string address, const CallThreads& threads, SignedInNext next) {
    threads.workers([this, login = std::move(login), password = std::move(password),
                     address = std::move(address), threads, next = std::move(next)]() mutable {
        SignIn signIn;
        try {
            signIn = Check(login, password, address);
        } catch (const std::exception&) { // StorageError or PasswordHasherBusy
            return threads.network([next, failure = std::current_exception()] {
                next({std::nullopt, failure});
            });
        }
        if (signIn.newHash) {
            return UpgradeHash(std::move(signIn), std::string(Text(password)), std::move(address),
                               threads, std::move(next));
        }
        threads.network([next, signIn = std::move(signIn)] { next({signIn, nullptr}); });
    });
}

// Looks at the block counters first, then at the account's row and the remembered passwords, and
// leaves the slow hash for last. The result holds an account on success and a refusal text
// otherwise; a newHash beside the account asks Verify to have the stored one replaced before the
// sign-in goes on.
GameService::SignIn GameService::Check(const std::optional<std::string>& login,
                                       const std::optional<std::string>& password,
                                       const std::string& address) {
    const std::string loginKey = AccountRules::LoginKey(Text(login));
    const std::string loginSlot = "login:" + loginKey;
    const std::string addressSlot = "address:" + address;
    const std::int64_t now = m_Clock.NowMs();
    const std::string_view typed = Text(password);
    const Blocks blocks = Blocked(loginKey, address);
    if (blocks.address) {
        return {std::nullopt, TooManyAttempts, std::nullopt};
    }
    if (blocks.login) {
        // Only a known device goes on, and it needs no verification: no guess is tried here.
        const auto verified = KnownDevice(loginKey, typed, address);
        auto account = verified ? FindAccount(Text(login), loginKey) : std::nullopt;
        // An account is looked up only when verified has a value, so it can be read here. The row
        // must still hold that hash, or a password changed since would keep working on this
        // device.
        if (account && account->passwordHash == *verified) {
            RememberDevice(loginKey, typed, address, *verified);
            return {std::move(account), {}, std::nullopt};
        }
        // Not recorded as a failure, so tries made during a block do not add to the count behind
        // it.
        return {std::nullopt, TooManyAttempts, std::nullopt};
    }
    auto account = FindAccount(Text(login), loginKey);
    // Compares against the hash in the row just read, so an entry made before a password change
    // does not match.
    if (account && m_Cache.Contains(loginKey, typed, account->passwordHash, now)) {
        RememberDevice(loginKey, typed, address, account->passwordHash);
        return {std::move(account), {}, std::nullopt};
    }
    if (account && m_Hasher.Verify(account->passwordHash, typed)) {
        // Accepted is not called on this path. UpgradeHash does it once the write is through,
        // since an entry tied to the old hash would miss as soon as the new one is stored.
        if (m_Hasher.NeedsRehash(account->passwordHash)) {
            std::string newHash = m_Hasher.Hash(typed, HashPriority::SignIn);
            return {std::move(account), {}, std::move(newHash)};
        }
        Accepted(loginKey, typed, address, account->passwordHash);
        return {std::move(account), {}, std::nullopt};
    }
    // An unknown login and a wrong password both end here, with the same counts and the same
    // message. Counting both slots covers guesses at many logins from one address as well as
    // guesses at one login from many addresses.
    m_Attempts.RecordFailure(loginSlot, now);
    m_Attempts.RecordFailure(addressSlot, now);
    return {std::nullopt, WrongCredentials, std::nullopt};
}

void GameService::Accepted(const std::string& loginKey, std::string_view password,
                           const std::string& address, const std::string& storedHash) {
    m_Cache.Remember(loginKey, password, storedHash, m_Clock.NowMs());
    RememberDevice(loginKey, password, address, storedHash);
    // Clears the login's failures only. Those of the address stay, so signing in to one account
    // does not wipe out the wrong guesses made at others from the same place.
    m_Attempts.Forget("login:" + loginKey);
}

// The account a login names: under the key of its normal form, or for a login typed in
// another form, under the key an account made before logins were normalised has.
std::optional<Account> GameService::FindAccount(std::string_view login,
                                                const std::string& loginKey) {
    auto account = m_Storage.Read()->FindAccountByLoginKey(loginKey);
    // The second read is made only for a login typed in another form, so a miss on a normal one
    // costs a single read.
    if (!account && !IsNormal(login)) {
        account = m_Storage.Read()->FindAccountByLoginKey(AccountRules::OldLoginKey(login));
    }
    return account;
}

// Hashes made with an older cost are replaced at the next sign-in, the one moment the
// password is known. The sign-in goes on once that is committed (unless the account's hash
// changed meanwhile), with the hash the account then holds.
void GameService::UpgradeHash(SignIn signIn, std::string password, std::string address,
                              const CallThreads& threads, SignedInNext next) {
    auto account = std::make_shared<Account>(std::move(*signIn.account));
    const std::string hash = std::move(*signIn.newHash);
    auto replaced = std::make_shared<bool>(false);
    m_Writes.Submit(
        [account, hash, replaced](StorageTransaction& tx) {
            *replaced = false;
            const auto stored = tx.FindAccountByLoginKey(account->loginKey);
            // The hash may have been replaced since Check read it, for example by a password
            // change. Writing over it would bring the old password back, so the row is left as it
            // is.
            if (!stored || stored->passwordHash != account->passwordHash) {
                return;
            }
            tx.UpdatePasswordHash(account->id, hash);
            tx.Commit();
            *replaced = true;
        },
        [this, account, hash, replaced, password = std::move(password),
         address = std::move(address), threads,
         next = std::move(next)](std::exception_ptr failure) {
            threads.network([this, account, hash, replaced, password, address, next, failure] {
                if (failure) {
                    return next({std::nullopt, failure});
                }
                // Takes the new hash only when the write stored it, so that what Accepted
                // remembers matches the row and the next sign-in finds it.
                if (*replaced) {
                    account->passwordHash = hash;
                }
                Accepted(account->loginKey, password, address, account->passwordHash);
                next({SignIn{*account, {}, std::nullopt}, nullptr});
            });
        });
}

beans::UserInfoBean GameService::ToBean(const Account& account) const {
    beans::UserInfoBean user;
    user.id = Clamp32(account.id);
    user.login = account.login;
    user.wallet = account.wallet;
    user.email = account.email;
    user.emailVerified = false;
    user.lives = account.lives;
    user.appLives = account.appLives;
    user.sumAppLives = account.sumAppLives;
    user.totalPoints = Clamp32(account.totalPoints);
    user.referralCode = account.referralCode;
    return user;
}

beans::ResponseBean GameService::WithAccount(beans::ResponseHead head,
                                             const Account& account) const {
    beans::ResponseBean bean = WithUser(std::move(head), ToBean(account));
    // WithUser has just set data, so it can be written through here.
    bean.data->nextLifeSeconds = m_Lives.SecondsToNextLife(account, m_Clock.NowMs());
    return bean;
}

beans::ResponseBean GameService::Answer(const Written& written) const {
    // Refusal sets the status error by itself, which fits: the writes that leave the account out,
    // such as one that finds no open game, have that status already.
    if (!written.account) {
        return Refusal(written.message);
    }
    beans::ResponseBean bean = WithAccount(Head(written.status, written.message), *written.account);
    // Stays empty for a started game, as only a saved result brings scores.
    bean.data->points = written.scores;
    return bean;
}

bool GameService::KnownPlatform(std::string_view platform) {
    // The comparison is exact, so Web or an empty text is unknown. As Leaderboard asks this first,
    // m_Reads holds at most two entries, whatever names clients send.
    return platform == "mobile" || platform == "web";
}

} // namespace server
