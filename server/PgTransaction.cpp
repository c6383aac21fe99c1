/*
 * Runs account and game operations as prepared statements on one leased connection. Calls normally
 * reach the database through Sent(), which first sends the game starts and finishes waiting in
 * m_Pending and then lets Guarded() turn pqxx errors into storage errors. In a writing
 * transaction, account reads lock their rows, and the in-play ones leave what they found in
 * m_Locked and m_Held, from which later finds and FinishGame() can answer without a round trip;
 * writes drop those entries through Forget(). Commit() has to be the last call, since it destroys
 * m_Tx; without it the destructor aborts the transaction.
 */
#include "server/PgTransaction.h"

#include <algorithm>
#include <string>
#include <tuple>

#include <pqxx/array>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/result>
#include <pqxx/transaction>

#include "server/PgArray.h"
#include "server/Storage.h"

namespace server {

namespace {

// ReadAccount() reads these by position, 0 to 14. ReadInPlay() expects the game's id and start at
// 15 and 16, and ReadBests() the two arrays at 17 and 18, so adding or moving a column here means
// renumbering there.
#define ZARVO_ACCOUNT_COLUMNS                                                                      \
    "id, login, login_key, email, email_key, password_hash, wallet, lives, app_lives, "            \
    "app_lives_since_ms, sum_app_lives, total_points, referral_code, referred_by, created_ms"
// What UpdateAccount writes, from parameters $2 to $7 ($1 is the account's id).
#define ZARVO_ACCOUNT_CHANGES                                                                      \
    "wallet = $2, lives = $3, app_lives = $4, app_lives_since_ms = $5, sum_app_lives = $6, "       \
    "total_points = $7"
// Accounts with the game each has open, if any, and their best results (platforms and points in
// the same order).
#define ZARVO_ACCOUNTS_IN_PLAY                                                                     \
    "SELECT " ZARVO_ACCOUNT_COLUMNS ", g.game_id, g.game_started_ms, "                             \
    "ARRAY(SELECT platform FROM best_results WHERE account_id = accounts.id ORDER BY platform), "  \
    "ARRAY(SELECT points FROM best_results WHERE account_id = accounts.id ORDER BY platform) "     \
    "FROM accounts LEFT JOIN LATERAL (SELECT id AS game_id, started_ms AS game_started_ms FROM "   \
    "games "                                                                                       \
    "WHERE account_id = accounts.id AND state = 'open' ORDER BY id DESC LIMIT 1) g ON true "
// The locked variants say FOR UPDATE OF accounts because PostgreSQL refuses to lock the nullable
// side of an outer join, which is where the game comes from.
#define ZARVO_ACCOUNT_IN_PLAY ZARVO_ACCOUNTS_IN_PLAY "WHERE login_key = $1"

// Every statement, prepared once per connection (parsed and planned once, not per call).
const std::pair<const char*, const char*> Statements[] = {
    {"account_by_login", "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE login_key = $1"},
    {"account_by_login_locked",
     "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE login_key = $1 FOR UPDATE"},
    {"accounts_by_logins",
     "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE login_key = ANY($1::text[])"},
    {"accounts_by_logins_locked",
     "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE login_key = ANY($1::text[]) ORDER BY id "
     "FOR UPDATE"},
    {"account_by_code", "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE referral_code = $1"},
    {"account_by_code_locked",
     "SELECT " ZARVO_ACCOUNT_COLUMNS " FROM accounts WHERE referral_code = $1 FOR UPDATE"},
    {"email_taken", "SELECT 1 FROM accounts WHERE email_key = $1"},
    {"code_taken", "SELECT 1 FROM accounts WHERE referral_code = $1"},
    {"skeleton_taken", "SELECT 1 FROM accounts WHERE login_skeleton = $1"},
    {"insert_account",
     "INSERT INTO accounts (login, login_key, email, email_key, password_hash, wallet, lives, "
     "app_lives, app_lives_since_ms, sum_app_lives, total_points, referral_code, referred_by, "
     "created_ms, login_skeleton) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
     "$13, $14, NULLIF($15, '')) RETURNING id"},
    {"update_account", "UPDATE accounts SET " ZARVO_ACCOUNT_CHANGES " WHERE id = $1"},
    {"update_hash", "UPDATE accounts SET password_hash = $2 WHERE id = $1"},
    {"set_referrer", "UPDATE accounts SET referred_by = $2 WHERE id = $1"},
    // Writes the account, abandons its open games and opens a new one.
    {"start_game", "WITH account AS (UPDATE accounts SET " ZARVO_ACCOUNT_CHANGES " WHERE id = $1), "
                   "abandoned AS (UPDATE games SET state = 'abandoned' WHERE account_id = $1 AND "
                   "state = 'open') INSERT INTO games (account_id, started_ms) VALUES ($1, $8)"},
    {"account_in_play", ZARVO_ACCOUNT_IN_PLAY},
    {"account_in_play_locked", ZARVO_ACCOUNT_IN_PLAY " FOR UPDATE OF accounts"},
    // Locks a batch's accounts in one statement, in the order of their ids, so that writers
    // locking overlapping batches take the rows in the same order.
    {"accounts_in_play_locked",
     ZARVO_ACCOUNTS_IN_PLAY "WHERE login_key = ANY($1::text[]) "
                            "ORDER BY accounts.id FOR UPDATE OF accounts"},
    // Closes the game, keeps the best and writes the account, all only if the game was still
    // open, and answers whether it was with the best and the top. The final SELECT sees the
    // tables as they were before the statement, so both scores take this game's points into
    // account themselves.
    {"finish_game",
     "WITH closed AS (UPDATE games SET state = 'finished', ended_ms = $10, platform = $8, "
     "points = $9 WHERE id = $11 AND account_id = $1 AND state = 'open' RETURNING id), "
     "best AS (INSERT INTO best_results (account_id, platform, points, game_id, reached_ms) "
     "SELECT $1, $8, $9, id, $10 FROM closed ON CONFLICT (account_id, platform) DO UPDATE SET "
     "points = excluded.points, game_id = excluded.game_id, reached_ms = excluded.reached_ms "
     "WHERE excluded.points > best_results.points), "
     "account AS (UPDATE accounts SET " ZARVO_ACCOUNT_CHANGES
     " WHERE id = $1 AND EXISTS (SELECT 1 FROM closed)) "
     "SELECT EXISTS (SELECT 1 FROM closed), "
     "GREATEST($9, (SELECT points FROM best_results WHERE account_id = $1 AND platform = $8)), "
     "GREATEST($9, (SELECT MAX(points) FROM best_results WHERE platform = $8))"},
    {"platform_top", "SELECT MAX(points) FROM best_results WHERE platform = $1"},
    {"leaderboard",
     "SELECT a.login, b.points FROM best_results b JOIN accounts a ON a.id = b.account_id "
     "WHERE b.platform = $1 ORDER BY b.points DESC, b.reached_ms, b.game_id LIMIT $2"},
};
#undef ZARVO_ACCOUNT_COLUMNS
#undef ZARVO_ACCOUNT_CHANGES
#undef ZARVO_ACCOUNT_IN_PLAY
#undef ZARVO_ACCOUNTS_IN_PLAY

Account ReadAccount(const pqxx::row& row) {
    Account account;
    account.id = row[0].as<std::int64_t>();
    account.login = row[1].as<std::string>();
    account.loginKey = row[2].as<std::string>();
    account.email = row[3].as<std::string>();
    account.emailKey = row[4].as<std::string>();
    account.passwordHash = row[5].as<std::string>();
    account.wallet = row[6].as<std::string>();
    account.lives = row[7].as<std::int32_t>();
    account.appLives = row[8].as<std::int32_t>();
    account.appLivesSinceMs = row[9].as<std::int64_t>();
    account.sumAppLives = row[10].as<std::int32_t>();
    account.totalPoints = row[11].as<std::int64_t>();
    account.referralCode = row[12].as<std::string>();
    // as<>() throws on a NULL, so a nullable column needs this test before it is read.
    if (!row[13].is_null()) {
        account.referredBy = row[13].as<std::int64_t>();
    }
    account.createdMs = row[14].as<std::int64_t>();
    return account;
}

AccountInPlay ReadInPlay(const pqxx::row& row) {
    AccountInPlay found{ReadAccount(row), std::nullopt};
    // The LEFT JOIN gives NULL for both game columns when no game is open, so testing the id
    // covers the start time as well.
    if (!row[15].is_null()) {
        found.game = OpenGame{row[15].as<std::int64_t>(), row[16].as<std::int64_t>()};
    }
    return found;
}

// The elements of a one-dimensional array field.
std::vector<std::string> ReadArray(const pqxx::field& field) {
    std::vector<std::string> elements;
    pqxx::array_parser parser = field.as_array();
    for (auto [juncture, text] = parser.get_next(); juncture != pqxx::array_parser::done;
         std::tie(juncture, text) = parser.get_next()) {
        // The parser also reports where the array starts and ends and where a NULL element stands;
        // only string_value carries text. For {a,b} the loop sees a start, a, b, an end and then
        // done, and keeps two elements.
        if (juncture == pqxx::array_parser::string_value) {
            elements.push_back(std::move(text));
        }
    }
    return elements;
}

// The best results that ReadInPlay's row holds.
std::vector<std::pair<std::string, std::int32_t>> ReadBests(const pqxx::row& row) {
    // Both subqueries order by platform, and an account has one row per platform, so equal
    // positions belong together: {app,web} with {120,80} gives app 120 and web 80.
    const std::vector<std::string> platforms = ReadArray(row[17]);
    const std::vector<std::string> points = ReadArray(row[18]);
    std::vector<std::pair<std::string, std::int32_t>> bests;
    for (std::size_t i = 0; i < platforms.size() && i < points.size(); ++i) {
        bests.emplace_back(platforms[i], static_cast<std::int32_t>(std::stol(points[i])));
    }
    return bests;
}

// A nullable number as a statement parameter: its text, or a null pointer for NULL.
class NullableNumber {
  public:
    explicit NullableNumber(const std::optional<std::int64_t>& value)
        : m_Text(value ? std::to_string(*value) : std::string()), m_Null(!value) {}
    // Points into m_Text, so the object has to outlive the statement that takes the pointer.
    const char* Parameter() const { return m_Null ? nullptr : m_Text.c_str(); }

  private:
    std::string m_Text;
    bool m_Null;
};

// A text[] parameter of the values.
std::string TextArray(const std::vector<std::string>& values) {
    PgArray array;
    for (const std::string& value : values) {
        array.Add(value);
    }
    return array.Literal();
}

// Reads run each statement on its own: under READ COMMITTED a read transaction would see
// no more consistent a picture, and BEGIN and ROLLBACK would double the round trips.
std::unique_ptr<pqxx::transaction_base> BeginOn(pqxx::connection& connection,
                                                PgTransaction::Kind kind) {
    if (kind == PgTransaction::Kind::Read) {
        return std::make_unique<pqxx::nontransaction>(connection);
    }
    return std::make_unique<pqxx::work>(connection);
}

} // namespace

// Prepared names belong to one connection, so this has to run on each new one before a transaction
// uses it. The names in PgPendingWrites share that space: start_game here and start_games there
// must stay distinct.
void PgTransaction::Prepare(pqxx::connection& connection) {
    for (const auto& [name, sql] : Statements) {
        connection.prepare(name, sql);
    }
    PgPendingWrites::Prepare(connection);
}

PgTransaction::PgTransaction(PgConnectionPool::Lease lease, Kind kind)
    : m_Lease(std::move(lease)), m_Kind(kind), m_Deferring(kind == Kind::Write) {
    // A broken connection is passed on as it is, because PgStorage::Start() catches that type to
    // try once more; the StorageError for other failures ends the attempt. m_Lease is already
    // built when this throws, so its destructor gives the connection back marked for closing.
    try {
        m_Tx = BeginOn(m_Lease.Connection(), kind);
    } catch (const pqxx::broken_connection&) {
        m_Lease.Discard();
        throw;
    } catch (const std::exception& e) {
        m_Lease.Discard();
        throw StorageError(std::string("cannot begin a transaction: ") + e.what());
    }
}

PgTransaction::~PgTransaction() {
    // Null after a successful Commit(). Otherwise writes still waiting in m_Pending were never
    // sent and vanish with the transaction.
    if (!m_Tx) {
        return;
    }
    try {
        m_Tx->abort();
    } catch (const std::exception&) {
        m_Lease.Discard(); // the connection is in an unknown state
    }
}

// The order of the handlers matters: the specific pqxx errors derive from pqxx::failure, so its
// handler has to follow them or it would swallow conflicts and lost connections. usage_error is
// not a failure and needs its own. Only a broken connection or a commit of unknown outcome
// discards the lease; after an ordinary SQL error the connection can be used again once the
// transaction is rolled back.
template <typename Step> auto PgTransaction::Guarded(Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const pqxx::unique_violation& e) {
        throw StorageConflict(e.what());
    } catch (const pqxx::serialization_failure& e) {
        throw StorageConflict(e.what());
    } catch (const pqxx::deadlock_detected& e) {
        throw StorageConflict(e.what());
    } catch (const pqxx::broken_connection& e) {
        m_Lease.Discard();
        throw StorageError(std::string("database connection lost: ") + e.what());
    } catch (const pqxx::in_doubt_error& e) {
        m_Lease.Discard();
        throw StorageInDoubt(std::string("database commit outcome unknown: ") + e.what());
    } catch (const pqxx::failure& e) {
        throw StorageError(e.what());
    } catch (const pqxx::usage_error& e) {
        throw StorageError(e.what());
    }
}

// Sending first keeps the writes in the order of the calls and lets the step see them. If
// StartGame() was deferred, a FindAccountInPlay() of that account sends it here and then reads the
// new game's id. If sending throws, the step is not run.
template <typename Step> auto PgTransaction::Sent(Step&& step) -> decltype(step()) {
    SendPending();
    return Guarded(std::forward<Step>(step));
}

// What fails to be sent is dropped with the transaction, which a failed statement spoils.
void PgTransaction::SendPending() {
    if (m_Pending.Empty()) {
        return;
    }
    try {
        Guarded([&] { m_Pending.Send(*m_Tx); });
    } catch (...) {
        // Send() leaves its lists filled when it throws, so without this the next call through
        // Sent() would send them again.
        m_Pending.Clear();
        throw;
    }
}

// Writing transactions lock the account rows they read.
std::optional<Account> PgTransaction::FindAccountWhere(const char* statement,
                                                       std::string_view value) {
    // A statement passed in needs a twin in Statements whose name ends in _locked. The row lock
    // keeps other transactions from changing the account between this read and a later write.
    const std::string name = m_Kind == Kind::Write ? std::string(statement) + "_locked" : statement;
    return Sent([&]() -> std::optional<Account> {
        const pqxx::result rows = m_Tx->exec_prepared(name, std::string(value));
        if (rows.empty()) {
            return std::nullopt;
        }
        return ReadAccount(rows[0]);
    });
}

std::optional<Account> PgTransaction::FindAccountByLoginKey(std::string_view loginKey) {
    // This uses up the m_Locked entry but not the one in m_Held, so FinishGame() can still answer
    // from that.
    if (auto locked = TakeLocked(loginKey)) {
        return std::move(locked->account);
    }
    return FindAccountWhere("account_by_login", loginKey);
}

std::vector<Account>
PgTransaction::FindAccountsByLoginKeys(const std::vector<std::string>& loginKeys) {
    // The locked statement orders by id, so batches that share accounts queue for them instead of
    // deadlocking. Keys without an account are left out: the result can be shorter than loginKeys
    // and does not follow its order.
    const char* name = m_Kind == Kind::Write ? "accounts_by_logins_locked" : "accounts_by_logins";
    return Sent([&] {
        const pqxx::result rows = m_Tx->exec_prepared(name, TextArray(loginKeys));
        std::vector<Account> accounts;
        accounts.reserve(rows.size());
        for (pqxx::result::size_type i = 0; i < rows.size(); ++i) {
            accounts.push_back(ReadAccount(rows[i]));
        }
        return accounts;
    });
}

std::optional<Account> PgTransaction::FindAccountByReferralCode(std::string_view code) {
    return FindAccountWhere("account_by_code", code);
}

bool PgTransaction::EmailKeyTaken(std::string_view emailKey) {
    // The answer reserves nothing: another transaction can take the email afterwards, and a unique
    // violation in InsertAccount() then comes out as StorageConflict. The same holds for the two
    // checks below.
    return Sent([&] { return !m_Tx->exec_prepared("email_taken", std::string(emailKey)).empty(); });
}

bool PgTransaction::LoginSkeletonTaken(std::string_view skeleton) {
    return Sent(
        [&] { return !m_Tx->exec_prepared("skeleton_taken", std::string(skeleton)).empty(); });
}

bool PgTransaction::ReferralCodeTaken(std::string_view code) {
    return Sent([&] { return !m_Tx->exec_prepared("code_taken", std::string(code)).empty(); });
}

std::int64_t PgTransaction::InsertAccount(const Account& account) {
    const NullableNumber referredBy(account.referredBy);
    return Sent([&] {
        // The values go by position, $1 to $15, in the order of insert_account's column list.
        // account.id is not among them: the database assigns the id, and the caller has to keep
        // the one returned.
        return m_Tx
            ->exec_prepared1("insert_account", account.login, account.loginKey, account.email,
                             account.emailKey, account.passwordHash, account.wallet, account.lives,
                             account.appLives, account.appLivesSinceMs, account.sumAppLives,
                             account.totalPoints, account.referralCode, referredBy.Parameter(),
                             account.createdMs, account.loginSkeleton)[0]
            .as<std::int64_t>();
    });
}

void PgTransaction::UpdateAccount(const Account& account) {
    // Dropped so that a later find reads the new values from the database and not the copy in
    // m_Locked. The held game goes too, so a FinishGame() of this account runs its own statement
    // at once unless the account is read in play again.
    Forget(account.id);
    Sent([&] {
        m_Tx->exec_prepared0("update_account", account.id, account.wallet, account.lives,
                             account.appLives, account.appLivesSinceMs, account.sumAppLives,
                             account.totalPoints);
    });
}

void PgTransaction::SetReferrer(std::int64_t accountId, std::int64_t referrerId) {
    Forget(accountId);
    Sent([&] { m_Tx->exec_prepared0("set_referrer", accountId, referrerId); });
}

void PgTransaction::UpdatePasswordHash(std::int64_t accountId, const std::string& hash) {
    Forget(accountId);
    Sent([&] { m_Tx->exec_prepared0("update_hash", accountId, hash); });
}

void PgTransaction::StartGame(const Account& account, std::int64_t startedMs) {
    Forget(account.id);
    // A deferred start is only queued, so its errors surface in whichever later call sends it, at
    // the latest Commit(). PgPendingWrites takes one write per account, hence the whole batch is
    // sent before a second one is queued.
    if (m_Deferring) {
        if (m_Pending.Holds(account.id)) {
            SendPending();
        }
        return m_Pending.AddStart(account, startedMs);
    }
    Sent([&] {
        m_Tx->exec_prepared0("start_game", account.id, account.wallet, account.lives,
                             account.appLives, account.appLivesSinceMs, account.sumAppLives,
                             account.totalPoints, startedMs);
    });
}

std::optional<AccountInPlay> PgTransaction::FindAccountInPlay(std::string_view loginKey) {
    if (auto locked = TakeLocked(loginKey)) {
        return locked;
    }
    const char* name = m_Kind == Kind::Write ? "account_in_play_locked" : "account_in_play";
    return Sent([&]() -> std::optional<AccountInPlay> {
        const pqxx::result rows = m_Tx->exec_prepared(name, std::string(loginKey));
        if (rows.empty()) {
            return std::nullopt;
        }
        AccountInPlay found = ReadInPlay(rows[0]);
        Hold(rows[0], found);
        return found;
    });
}

void PgTransaction::LockAccounts(const std::vector<std::string>& loginKeys) {
    if (m_Kind != Kind::Write || loginKeys.empty()) {
        return;
    }
    Sent([&] {
        const pqxx::result rows =
            m_Tx->exec_prepared("accounts_in_play_locked", TextArray(loginKeys));
        for (pqxx::result::size_type i = 0; i < rows.size(); ++i) {
            AccountInPlay found = ReadInPlay(rows[i]);
            // Hold() and the copy of the key have to come before the move below, which empties
            // `found`.
            Hold(rows[i], found);
            std::string key = found.account.loginKey;
            m_Locked.insert_or_assign(std::move(key), std::move(found));
        }
    });
}

// A row read by LockAccounts() is answered once, and only while nothing wrote to its account
// since (every write drops it): after that the account is read again.
std::optional<AccountInPlay> PgTransaction::TakeLocked(std::string_view loginKey) {
    const auto found = m_Locked.find(std::string(loginKey));
    if (found == m_Locked.end()) {
        return std::nullopt;
    }
    AccountInPlay locked = std::move(found->second);
    m_Locked.erase(found);
    return locked;
}

void PgTransaction::Forget(std::int64_t accountId) {
    // m_Locked is keyed by login key while writes know just the id, so the entries are searched
    // one by one.
    std::erase_if(m_Locked,
                  [&](const auto& entry) { return entry.second.account.id == accountId; });
    m_Held.erase(accountId);
}

// Only a writing transaction holds what it reads: its read locked the row.
void PgTransaction::Hold(const pqxx::row& row, const AccountInPlay& found) {
    // An account without an open game also loses an older entry, so m_Held cannot name a game that
    // the latest read did not find open.
    if (m_Kind != Kind::Write || !found.game) {
        m_Held.erase(found.account.id);
        return;
    }
    m_Held.insert_or_assign(found.account.id, HeldGame{found.game->id, ReadBests(row)});
}

// The best takes this game's points into account, and so does the top: the platform's best
// read once, then raised by every report of this transaction.
ResultScores PgTransaction::HeldScores(const HeldGame& held, const std::string& platform,
                                       std::int32_t points) {
    // Say the account's best is 90 and the platform's top 120. A report of 70 answers 90 and 120.
    // A report of 150 answers 150 and 150 and raises the entry in m_Tops, so a later report of 100
    // by another account gets a top of 150 though nothing has been sent yet.
    ResultScores scores{points, points};
    for (const auto& [bestPlatform, best] : held.bests) {
        if (bestPlatform == platform) {
            scores.best = std::max(points, best);
        }
    }
    // FinishGame() leaves the platform in m_Tops whenever it answers with scores, so a missing
    // entry means this transaction has reported nothing on it.
    auto top = m_Tops.find(platform);
    if (top == m_Tops.end()) {
        // No report on this platform waits to be sent, so nothing needs sending first.
        const pqxx::row row =
            Guarded([&] { return m_Tx->exec_prepared1("platform_top", platform); });
        top = m_Tops
                  .emplace(platform, row[0].is_null() ? std::nullopt
                                                      : std::optional(row[0].as<std::int32_t>()))
                  .first;
    }
    // With no result on the platform yet, MAX() is NULL and the report's own points are the top.
    scores.top = std::max(points, top->second.value_or(points));
    top->second = scores.top;
    return scores;
}

std::optional<ResultScores> PgTransaction::FinishGame(const Account& account, std::int64_t gameId,
                                                      std::string_view platform,
                                                      std::int32_t points, std::int64_t endedMs) {
    const std::string platformText(platform);
    const auto held = m_Held.find(account.id);
    // The account row is locked and its game was read open in this transaction, so the answer can
    // be given before anything is written. SendFinishes() checks later that the game did close and
    // throws if not.
    if (m_Deferring && held != m_Held.end() && held->second.gameId == gameId) {
        // Has to come before Forget(), which erases the entry that `held` points to.
        const ResultScores scores = HeldScores(held->second, platformText, points);
        Forget(account.id);
        if (m_Pending.Holds(account.id)) {
            SendPending();
        }
        m_Pending.AddFinish(account, gameId, platform, points, endedMs);
        return scores;
    }
    Forget(account.id);
    return Sent([&]() -> std::optional<ResultScores> {
        const pqxx::row row =
            m_Tx->exec_prepared1("finish_game", account.id, account.wallet, account.lives,
                                 account.appLives, account.appLivesSinceMs, account.sumAppLives,
                                 account.totalPoints, platformText, points, endedMs, gameId);
        // False when the game is unknown, belongs to another account or is no longer open; the
        // statement then wrote nothing, the account included.
        if (!row[0].as<bool>()) {
            return std::nullopt;
        }
        // GREATEST skips NULL, so on a platform without results a report of 70 answers 70 for both
        // scores.
        const ResultScores scores{row[1].as<std::int32_t>(), row[2].as<std::int32_t>()};
        m_Tops.insert_or_assign(platformText, scores.top);
        return scores;
    });
}

std::vector<LeaderboardEntry> PgTransaction::Leaderboard(std::string_view platform, int limit) {
    return Sent([&] {
        // Equal points rank by the earlier reached_ms, then by the lower game_id: 90 reached at
        // 1000 stands before 90 reached at 2000.
        const pqxx::result rows = m_Tx->exec_prepared("leaderboard", std::string(platform), limit);
        std::vector<LeaderboardEntry> entries;
        entries.reserve(rows.size());
        for (pqxx::result::size_type i = 0; i < rows.size(); ++i) {
            entries.push_back({rows[i][0].as<std::string>(), rows[i][1].as<std::int32_t>()});
        }
        return entries;
    });
}

// Writes stop waiting from here on: a rollback to the savepoint must find them sent.
void PgTransaction::Savepoint() {
    Sent([&] { m_Tx->exec0("SAVEPOINT item"); });
    // Stays off after the savepoint is released or rolled back. FinishGame() then no longer
    // answers from m_Held and m_Tops, so a top raised by work that was rolled back is not used.
    m_Deferring = false;
}

void PgTransaction::ReleaseSavepoint() {
    Sent([&] { m_Tx->exec0("RELEASE SAVEPOINT item"); });
}

// Also after a failed statement: PostgreSQL accepts a rollback to a savepoint then.
void PgTransaction::RollbackToSavepoint() {
    // A rollback alone keeps the savepoint defined, so the release removes it; otherwise each
    // later Savepoint() would stack another of the same name.
    Sent([&] { m_Tx->exec0("ROLLBACK TO SAVEPOINT item; RELEASE SAVEPOINT item"); });
}

void PgTransaction::Commit() {
    // Waiting writes go out here at the latest, so a conflict or a report whose game was no longer
    // open can surface now, and the commit is then not tried.
    Sent([&] { m_Tx->commit(); });
    // Reached only on success; after a throw m_Tx stays for the destructor to abort.
    m_Tx.reset();
}

} // namespace server
