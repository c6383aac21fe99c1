// The SQLite file itself: journal mode, schema versions and upgrading a database that an
// earlier server wrote.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include "server/SqliteSchema.h"
#include "server/Storage.h"
#include "tests/server/TestServer.h"

using namespace server;

namespace {

// A second, plain connection to the file, to look at it from outside.
class Inspect {
  public:
    explicit Inspect(const std::string& path) { sqlite3_open(path.c_str(), &m_Db); }
    ~Inspect() { sqlite3_close(m_Db); }
    // Gives the first column of the first row as text, and an empty string when there is no row or
    // the value is NULL. The text belongs to the statement, so it is copied before the statement
    // is finalized.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            value = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
        return value;
    }
    void Exec(const std::string& sql) {
        // One call may carry several statements separated by semicolons; SQLite stops at the first
        // that fails. ASSERT_EQ leaves only this function, so the calling test goes on after a
        // failure.
        ASSERT_EQ(sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

  private:
    sqlite3* m_Db = nullptr;
};

// Derives every field that identifies the account from the login, so different logins do not
// clash: "kept" gets the e-mail "kept@b". The password hash is a placeholder, so these accounts
// are no use for logging in.
Account Player(const std::string& login) {
    Account account;
    account.login = account.loginKey = account.referralCode = login;
    account.email = account.emailKey = login + "@b";
    account.passwordHash = "not a hash";
    return account;
}

TEST(SqliteStorage, NewFileIsInWalModeAtTheLatestVersion) {
    TempFolder folder;
    const std::string path = folder.File("zarvo.sqlite");
    // The returned storage is a temporary and is gone at the end of this line. WAL mode and
    // user_version are both kept in the file, so the second connection can read them afterwards.
    Storage::Open("sqlite:" + path);
    Inspect file(path);
    EXPECT_EQ(file.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(file.Text("PRAGMA user_version"), std::to_string(SqliteSchema::LatestVersion()));
}

// Password hashes and e-mails are for the server's user alone, whatever the umask.
TEST(SqliteStorage, NewFilesAndFoldersAreTheOwnersAlone) {
    TempFolder folder;
    const std::string path = folder.File("data/zarvo/zarvo.sqlite");
    // With this umask, plainly created files would be 0644 and folders 0755, so the stricter modes
    // checked below cannot come from the umask. It applies to the whole process, which is why the
    // old value is put back at the end.
    const mode_t umaskBefore = umask(022);
    {
        // The storage stays open while the modes are read, because SQLite normally deletes the
        // -wal and -shm files when the last connection closes.
        auto storage = Storage::Open("sqlite:" + path);
        auto tx = storage->Begin();
        tx->FindAccountByLoginKey("nobody");
        tx->Commit();
        const auto mode = [](const std::string& file) {
            struct stat info {};
            EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
            // st_mode also holds the file type; the mask leaves just the permission bits.
            return info.st_mode & 0777;
        };
        EXPECT_EQ(mode(folder.File("data")), 0700u);
        EXPECT_EQ(mode(folder.File("data/zarvo")), 0700u);
        for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
            EXPECT_EQ(mode(file), 0600u) << file;
        }
    }
    umask(umaskBefore);
}

TEST(SqliteStorage, AFileFromANewerServerIsRefusedAndLeftAlone) {
    TempFolder folder;
    const std::string path = folder.File("zarvo.sqlite");
    Storage::Open("sqlite:" + path);
    const std::string newer = std::to_string(SqliteSchema::LatestVersion() + 1);
    // The temporary connection closes at the end of this line, before the server's storage opens
    // the file again.
    Inspect(path).Exec("PRAGMA user_version = " + newer);
    EXPECT_THROW(Storage::Open("sqlite:" + path), StorageError);
    EXPECT_EQ(Inspect(path).Text("PRAGMA user_version"), newer);
}

TEST(SqliteStorage, ReadersSeeWhatIsCommittedWithoutWaitingForTheWriter) {
    TempFolder folder;
    auto storage = Storage::Open("sqlite:" + folder.File("zarvo.sqlite"));
    {
        auto tx = storage->Begin();
        tx->InsertAccount(Player("kept"));
        tx->Commit();
    }
    // The writer is left uncommitted to the end of the test, so the reader works beside an open
    // write transaction.
    auto writer = storage->Begin();
    writer->InsertAccount(Player("pending"));
    auto reader = storage->Read(); // would wait forever if readers took the writer's turn
    EXPECT_TRUE(reader->FindAccountByLoginKey("kept"));
    EXPECT_FALSE(reader->FindAccountByLoginKey("pending")) << "not committed yet";
    EXPECT_THROW(reader->InsertAccount(Player("sneaky")), StorageError) << "readers only read";
}

TEST(SqliteStorage, ASavepointUndoesOnlyWhatCameAfterIt) {
    TempFolder folder;
    auto storage = Storage::Open("sqlite:" + folder.File("zarvo.sqlite"));
    {
        auto tx = storage->Begin();
        tx->InsertAccount(Player("before"));
        tx->Savepoint();
        tx->InsertAccount(Player("undone"));
        // Takes back "undone" but keeps "before", which was inserted ahead of the savepoint. The
        // transaction stays usable: a second savepoint is set, released, and its insert is
        // committed with the rest.
        tx->RollbackToSavepoint();
        tx->Savepoint();
        tx->InsertAccount(Player("released"));
        tx->ReleaseSavepoint();
        tx->Commit();
    }
    auto reader = storage->Read();
    EXPECT_TRUE(reader->FindAccountByLoginKey("before"));
    EXPECT_FALSE(reader->FindAccountByLoginKey("undone"));
    EXPECT_TRUE(reader->FindAccountByLoginKey("released"));
}

TEST(SqliteStorage, UpgradeRanksExistingTiesByReportTime) {
    TempFolder folder;
    const std::string path = folder.File("zarvo.sqlite");
    {
        auto storage = Storage::Open("sqlite:" + path);
        auto tx = storage->Begin();
        Account early = Player("early");
        Account late = Player("late");
        // The ids given by the database are written back, as the calls below take these account
        // objects.
        early.id = tx->InsertAccount(early);
        late.id = tx->InsertAccount(late);
        tx->StartGame(early, 100);
        tx->StartGame(late, 200);
        const auto earlyGame = tx->FindAccountInPlay("early")->game->id;
        const auto lateGame = tx->FindAccountInPlay("late")->game->id;
        // Both reach 50 points, but "late" reports at 300 and "early" at 400. As "early" started
        // first, a ranking by start and one by report time give opposite orders.
        tx->FinishGame(late, lateGame, "web", 50, 300);
        tx->FinishGame(early, earlyGame, "web", 50, 400);
        tx->Commit();
    }
    // Turn the file back into what the first schema version wrote.
    Inspect old(path);
    // Each index goes before its column, since SQLite refuses to drop a column that an index uses.
    // Setting user_version to 1 makes the next open run the upgrade, which must find the report
    // times elsewhere because reached_ms is gone.
    old.Exec("DROP INDEX best_results_rank; ALTER TABLE best_results DROP COLUMN reached_ms; "
             "CREATE INDEX best_results_rank ON best_results(platform, points DESC, game_id); "
             "DROP INDEX accounts_login_skeleton; ALTER TABLE accounts DROP COLUMN login_skeleton; "
             "PRAGMA user_version = 1");

    auto storage = Storage::Open("sqlite:" + path);
    const auto board = storage->Begin()->Leaderboard("web", 10);
    // An assertion that ends the test, because the lines below index two entries.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].login, "late") << "reported first";
    EXPECT_EQ(board[1].login, "early");
}

} // namespace
