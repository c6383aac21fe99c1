/*
 * Runs the account, game and score queries inside one transaction on a borrowed connection. The
 * constructor begins it, Commit() or CommitUnflushed() ends it, and the destructor rolls back what
 * was not committed, then hands the connection back. FindAccountInPlay() leaves the open game and
 * the bests in m_Held, which lets StartGame() and FinishGame() skip queries; both drop the entry,
 * since their writes make it stale. Starting a savepoint or rolling back to it clears m_Held and
 * m_Tops.
 */
#include "server/SqliteTransaction.h"

#include <algorithm>
#include <string>

#include "server/Storage.h"

namespace server {

namespace {

// ReadAccount() reads these by position, so the order here and its indexes 0 to 14 must change
// together. FindAccountInPlay() appends its own columns and counts on them starting at 15.
const char* const AccountColumns =
    "id, login, login_key, email, email_key, password_hash, wallet, lives, app_lives, "
    "app_lives_since_ms, sum_app_lives, total_points, referral_code, referred_by, created_ms";

// AccountColumns, each named as a column of `table`.
std::string AccountColumnsOf(const std::string& table) {
    std::string columns;
    std::string_view rest = AccountColumns;
    // With the table "a", "id, login, ..." becomes "a.id, a.login, ...". The split relies on
    // exactly ", " between names. No comma follows the last name, so find() gives npos, substr()
    // takes the rest and the loop ends.
    while (!rest.empty()) {
        const auto comma = rest.find(", ");
        columns += table + "." + std::string(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            break;
        }
        columns += ", ";
        rest.remove_prefix(comma + 2);
    }
    return columns;
}

// The account of the row whose `column` equals ?1.
std::string AccountWhere(const char* column) {
    return std::string("SELECT ") + AccountColumns + " FROM accounts WHERE " + column + " = ?1";
}

// An account read this way carries no loginSkeleton: InsertAccount() writes that column and
// LoginSkeletonTaken() tests it, but it is not among AccountColumns.
Account ReadAccount(const SqliteStatement& row) {
    Account account;
    account.id = row.Int(0);
    account.login = row.Text(1);
    account.loginKey = row.Text(2);
    account.email = row.Text(3);
    account.emailKey = row.Text(4);
    account.passwordHash = row.Text(5);
    account.wallet = row.Text(6);
    account.lives = static_cast<std::int32_t>(row.Int(7));
    account.appLives = static_cast<std::int32_t>(row.Int(8));
    account.appLivesSinceMs = row.Int(9);
    account.sumAppLives = static_cast<std::int32_t>(row.Int(10));
    account.totalPoints = row.Int(11);
    account.referralCode = row.Text(12);
    account.referredBy = row.OptionalInt(13);
    account.createdMs = row.Int(14);
    return account;
}

} // namespace

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, const char* begin,
                                     std::function<void()> release, std::function<void()> flush)
    : m_Connection(connection), m_Release(std::move(release)), m_Flush(std::move(flush)) {
    // The destructor does not run when a constructor throws, so the connection is handed back
    // here; otherwise a failed BEGIN would keep it from the next transaction.
    try {
        m_Connection.Run(begin);
    } catch (...) {
        m_Release();
        throw;
    }
}

SqliteTransaction::~SqliteTransaction() {
    // m_Done is set only after COMMIT has succeeded, so a commit that threw is rolled back here
    // too.
    if (!m_Done) {
        try {
            m_Connection.Run("ROLLBACK");
        } catch (const StorageError&) {
            // Nothing more can be done; the connection rolls back on its own when it fails.
        }
    }
    // This comes after the rollback, because once released the connection may start another
    // transaction.
    m_Release();
}

// `sql` selects the account columns of the row whose column equals ?1.
std::optional<Account> SqliteTransaction::FindAccountWhere(const std::string& sql,
                                                           std::string_view value) {
    auto statement = m_Connection.Prepare(sql);
    statement.Bind(1, value);
    if (!statement.Step()) {
        return std::nullopt;
    }
    return ReadAccount(statement);
}

std::optional<Account> SqliteTransaction::FindAccountByLoginKey(std::string_view loginKey) {
    static const std::string sql = AccountWhere("login_key");
    return FindAccountWhere(sql, loginKey);
}

std::optional<Account> SqliteTransaction::FindAccountByReferralCode(std::string_view code) {
    static const std::string sql = AccountWhere("referral_code");
    return FindAccountWhere(sql, code);
}

bool SqliteTransaction::EmailKeyTaken(std::string_view emailKey) {
    // Only the existence of a row matters, so the query selects a constant and Step() is the
    // answer.
    auto statement = m_Connection.Prepare("SELECT 1 FROM accounts WHERE email_key = ?1");
    statement.Bind(1, emailKey);
    return statement.Step();
}

bool SqliteTransaction::LoginSkeletonTaken(std::string_view skeleton) {
    auto statement = m_Connection.Prepare("SELECT 1 FROM accounts WHERE login_skeleton = ?1");
    statement.Bind(1, skeleton);
    return statement.Step();
}

bool SqliteTransaction::ReferralCodeTaken(std::string_view code) {
    auto statement = m_Connection.Prepare("SELECT 1 FROM accounts WHERE referral_code = ?1");
    statement.Bind(1, code);
    return statement.Step();
}

std::int64_t SqliteTransaction::InsertAccount(const Account& account) {
    // account.id is not used: the database assigns the id, which is returned. NULLIF stores an
    // empty skeleton as NULL, and since = is not true for NULL, LoginSkeletonTaken() does not
    // match such accounts.
    auto statement = m_Connection.Prepare(
        "INSERT INTO accounts (login, login_key, email, email_key, password_hash, wallet, lives, "
        "app_lives, app_lives_since_ms, sum_app_lives, total_points, referral_code, referred_by, "
        "created_ms, login_skeleton) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "?13, ?14, NULLIF(?15, ''))");
    statement.Bind(1, account.login).Bind(2, account.loginKey).Bind(3, account.email);
    statement.Bind(4, account.emailKey).Bind(5, account.passwordHash).Bind(6, account.wallet);
    statement.Bind(7, std::int64_t{account.lives}).Bind(8, std::int64_t{account.appLives});
    statement.Bind(9, account.appLivesSinceMs).Bind(10, std::int64_t{account.sumAppLives});
    statement.Bind(11, account.totalPoints).Bind(12, account.referralCode);
    statement.Bind(13, account.referredBy).Bind(14, account.createdMs);
    statement.Bind(15, account.loginSkeleton);
    statement.Run();
    // The last inserted id belongs to the connection, so it is read before anything else is
    // inserted there.
    return LastInsertId();
}

// Leaves referred_by alone: with foreign keys on, an UPDATE that sets it also looks up the
// referrer, which costs more than the rest of the statement.
void SqliteTransaction::UpdateAccount(const Account& account) {
    // Only the wallet, the lives and the points are written; a login, email or password hash
    // changed in `account` is not saved by this.
    auto statement = m_Connection.Prepare(
        "UPDATE accounts SET wallet = ?2, lives = ?3, app_lives = ?4, app_lives_since_ms = ?5, "
        "sum_app_lives = ?6, total_points = ?7 WHERE id = ?1");
    statement.Bind(1, account.id).Bind(2, account.wallet).Bind(3, std::int64_t{account.lives});
    statement.Bind(4, std::int64_t{account.appLives}).Bind(5, account.appLivesSinceMs);
    statement.Bind(6, std::int64_t{account.sumAppLives}).Bind(7, account.totalPoints);
    statement.Run();
}

void SqliteTransaction::SetReferrer(std::int64_t accountId, std::int64_t referrerId) {
    auto statement = m_Connection.Prepare("UPDATE accounts SET referred_by = ?2 WHERE id = ?1");
    statement.Bind(1, accountId).Bind(2, referrerId).Run();
}

void SqliteTransaction::UpdatePasswordHash(std::int64_t accountId, const std::string& hash) {
    auto statement = m_Connection.Prepare("UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    statement.Bind(1, accountId).Bind(2, hash).Run();
}

// An account read in play with no open game has none to abandon.
void SqliteTransaction::StartGame(const Account& account, std::int64_t startedMs) {
    UpdateAccount(account);
    const auto held = m_Held.find(account.id);
    // No entry means the games were not read in this transaction, or were written since, so an
    // open one may exist and the UPDATE must run.
    if (held == m_Held.end() || held->second.gameId) {
        auto abandon = m_Connection.Prepare(
            "UPDATE games SET state = 'abandoned' WHERE account_id = ?1 AND state = 'open'");
        abandon.Bind(1, account.id).Run();
    }
    // The entry may say that no game is open, which the insert below makes untrue; if it stayed, a
    // second StartGame() would skip the UPDATE and leave this game open.
    m_Held.erase(account.id);
    auto insert =
        m_Connection.Prepare("INSERT INTO games (account_id, started_ms) VALUES (?1, ?2)");
    insert.Bind(1, account.id).Bind(2, startedMs).Run();
}

// One row per best result of the account (one row without any), each with the account and
// its newest open game.
std::optional<AccountInPlay> SqliteTransaction::FindAccountInPlay(std::string_view loginKey) {
    // Both joins are LEFT, so an account without an open game or a best result still gives a row,
    // with NULL in those columns. MAX(id) lets at most one game join, so several open games do not
    // multiply the rows.
    static const std::string sql =
        "SELECT " + AccountColumnsOf("a") +
        ", g.id, g.started_ms, b.platform, b.points FROM accounts a "
        "LEFT JOIN games g ON g.id = (SELECT MAX(id) FROM games WHERE account_id = a.id AND "
        "state = 'open') "
        "LEFT JOIN best_results b ON b.account_id = a.id WHERE a.login_key = ?1";
    auto statement = m_Connection.Prepare(sql);
    statement.Bind(1, loginKey);
    if (!statement.Step()) {
        return std::nullopt;
    }
    // Columns 0 to 16 are the same in each row, so the first row is enough for the account and the
    // game; only 17 and 18, the platform and its points, differ.
    AccountInPlay found{ReadAccount(statement), std::nullopt};
    HeldGame held;
    if (const auto gameId = statement.OptionalInt(15)) {
        found.game = OpenGame{*gameId, statement.Int(16)};
        held.gameId = gameId;
    }
    // The first row is already current, hence the test at the end. Three bests give three rows and
    // three pairs; an account without any gives one row with NULL points and leaves the list
    // empty.
    do {
        if (const auto points = statement.OptionalInt(18)) {
            held.bests.emplace_back(statement.Text(17), static_cast<std::int32_t>(*points));
        }
    } while (statement.Step());
    // A repeated read replaces the earlier entry. An entry without a gameId is kept too, as it
    // tells StartGame() that there is nothing to abandon.
    m_Held.insert_or_assign(found.account.id, std::move(held));
    return found;
}

// What FindAccountInPlay() read of the game and the bests answers the scores while nothing
// wrote them since; the best is written only when the game beat it, the platform's top read
// once per transaction.
std::optional<ResultScores> SqliteTransaction::FinishGame(const Account& account,
                                                          std::int64_t gameId,
                                                          std::string_view platform,
                                                          std::int32_t points,
                                                          std::int64_t endedMs) {
    std::optional<std::int32_t> best;
    // This is apart from `best`: known without a best means the account has no result on this
    // platform yet, while not known means the database must be asked.
    bool known = false;
    if (const auto held = m_Held.find(account.id);
        held != m_Held.end() && held->second.gameId == gameId) {
        known = true;
        for (const auto& [heldPlatform, heldBest] : held->second.bests) {
            if (heldPlatform == platform) {
                best = heldBest;
            }
        }
    }
    // Dropped even if the UPDATE below matches nothing; the best needed further down has been
    // copied out by now.
    m_Held.erase(account.id);
    // RETURNING id lets Step() tell whether a row was changed. A game that belongs to another
    // account or is no longer open matches nothing, and the method returns before it touches the
    // bests or the account.
    auto close = m_Connection.Prepare(
        "UPDATE games SET state = 'finished', ended_ms = ?2, platform = ?3, points = ?4 "
        "WHERE id = ?1 AND account_id = ?5 AND state = 'open' RETURNING id");
    close.Bind(1, gameId).Bind(2, endedMs).Bind(3, platform).Bind(4, std::int64_t{points});
    if (!close.Bind(5, account.id).Step()) {
        return std::nullopt;
    }
    // The upsert is skipped when the held best is not beaten. When the best is not known, its
    // WHERE clause guards the stored one: a lower result changes nothing, and an equal one keeps
    // the earlier reached_ms, which ranks ahead in Leaderboard().
    if (!known || !best || points > *best) {
        auto keep = m_Connection.Prepare(
            "INSERT INTO best_results (account_id, platform, points, game_id, reached_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (account_id, platform) DO UPDATE SET "
            "points = excluded.points, game_id = excluded.game_id, "
            "reached_ms = excluded.reached_ms WHERE excluded.points > best_results.points");
        keep.Bind(1, account.id).Bind(2, platform).Bind(3, std::int64_t{points}).Bind(4, gameId);
        keep.Bind(5, endedMs).Run();
    }
    UpdateAccount(account);
    // This is read after the upsert, so it already takes this result in.
    if (!known) {
        best = BestOf(account.id, platform);
    }
    // With a held best of 120, 150 points give 150 and 90 points give 120; without a best, the
    // points themselves are returned.
    return ResultScores{std::max(points, best.value_or(points)), RaiseTop(platform, points)};
}

std::optional<std::int32_t> SqliteTransaction::BestOf(std::int64_t accountId,
                                                      std::string_view platform) {
    auto statement = m_Connection.Prepare(
        "SELECT points FROM best_results WHERE account_id = ?1 AND platform = ?2");
    statement.Bind(1, accountId).Bind(2, platform);
    if (!statement.Step()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(statement.Int(0));
}

// The platform's best is read once per transaction, then raised by each result this
// transaction keeps (only this transaction writes while it lasts).
std::int32_t SqliteTransaction::RaiseTop(std::string_view platform, std::int32_t points) {
    // FinishGame() calls this after storing the best, so a first read from the table already
    // counts that result. The map's std::less<> allows the lookup without building a string.
    auto top = m_Tops.find(platform);
    if (top == m_Tops.end()) {
        auto statement =
            m_Connection.Prepare("SELECT MAX(points) FROM best_results WHERE platform = ?1");
        // MAX over no matching rows still yields one row, holding NULL, so the result of Step() is
        // not needed and OptionalInt() gives none.
        statement.Bind(1, platform).Step();
        top = m_Tops.emplace(std::string(platform), statement.OptionalInt(0)).first;
    }
    // A top of 300 stays 300 after 250 points and becomes 320 after 320 points, without another
    // query.
    const std::int32_t raised =
        std::max(points, static_cast<std::int32_t>(top->second.value_or(points)));
    top->second = raised;
    return raised;
}

std::vector<LeaderboardEntry> SqliteTransaction::Leaderboard(std::string_view platform, int limit) {
    // Equal points rank by who reached them first, then by the lower game id.
    auto statement = m_Connection.Prepare(
        "SELECT a.login, b.points FROM best_results b JOIN accounts a ON a.id = b.account_id "
        "WHERE b.platform = ?1 ORDER BY b.points DESC, b.reached_ms, b.game_id LIMIT ?2");
    statement.Bind(1, platform).Bind(2, std::int64_t{limit});
    std::vector<LeaderboardEntry> entries;
    while (statement.Step()) {
        entries.push_back({statement.Text(0), static_cast<std::int32_t>(statement.Int(1))});
    }
    return entries;
}

void SqliteTransaction::Savepoint() {
    m_Connection.Run("SAVEPOINT item");
    Forget();
}

void SqliteTransaction::ReleaseSavepoint() {
    // m_Held and m_Tops stay: the writes made inside the savepoint remain part of the transaction,
    // so what was read still holds.
    m_Connection.Run("RELEASE SAVEPOINT item");
}

void SqliteTransaction::RollbackToSavepoint() {
    // Cleared first, so the entries are gone even if a statement below throws.
    Forget();
    m_Connection.Run("ROLLBACK TO SAVEPOINT item");
    // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE removes it, so the
    // next Savepoint() does not nest inside it.
    m_Connection.Run("RELEASE SAVEPOINT item");
}

void SqliteTransaction::Commit() {
    CommitUnflushed();
    // m_Done is already set, so when the flush throws, the caller sees the error but the
    // destructor does not try to roll back. m_Flush is empty for reading transactions and for an
    // in-memory database.
    if (m_Flush) {
        m_Flush();
    }
}

void SqliteTransaction::CommitUnflushed() {
    m_Connection.Run("COMMIT");
    m_Done = true;
}

void SqliteTransaction::Forget() {
    m_Held.clear();
    m_Tops.clear();
}

std::int64_t SqliteTransaction::LastInsertId() {
    auto statement = m_Connection.Prepare("SELECT last_insert_rowid()");
    statement.Step();
    return statement.Int(0);
}

} // namespace server
