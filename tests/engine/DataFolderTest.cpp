// The data folder in $XDG_DATA_HOME/zarvo: the folder of earlier versions is moved there once
// with every file, and whatever cannot be moved stays where it was and in use.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "tests/engine/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Paths;

// A player's files as earlier versions left them, nested folder included.
const std::map<std::string, std::string> PlayerFiles = {
    {"prefs.json", R"({"user_high_score":"120"})"},
    {"UserInfoBean.banana", std::string("\x00\x01record\xff", 10)},
    {"AuthorizationBean.banana", "credentials"},
    {"shared/shared img.png", "picture"},
};

void WriteFiles(const fs::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// Every regular file under `folder`, by relative name, with its bytes.
std::map<std::string, std::string> ReadFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), folder).string()] = bytes.str();
        }
    }
    return files;
}

class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    fs::path Earlier() const { return home.Path() / "Zarvo" / "ZarvoCarJump"; }
    fs::path New() const { return home.Path() / "zarvo"; }
    enginetest::TestFolder home;
};

TEST_F(DataFolder, TheEarlierFolderMovesOnceWithEveryFile) {
    WriteFiles(Earlier(), PlayerFiles);
    EXPECT_EQ(Paths::DataFolderIn(home.Path()), New());
    EXPECT_EQ(ReadFiles(New()), PlayerFiles);
    EXPECT_FALSE(fs::exists(home.Path() / "Zarvo")) << "the emptied parent goes too";

    // Later starts use the new folder as it is, even when an earlier version made its folder
    // again: nothing of the new one is overwritten and nothing of the earlier one is lost.
    WriteFiles(Earlier(), {{"prefs.json", "written by an earlier version"}});
    EXPECT_EQ(Paths::DataFolderIn(home.Path()), New());
    EXPECT_EQ(ReadFiles(New()), PlayerFiles);
    EXPECT_EQ(ReadFiles(Earlier()).at("prefs.json"), "written by an earlier version");
}

TEST_F(DataFolder, AFreshInstallGetsTheNewFolder) {
    EXPECT_EQ(Paths::DataFolderIn(home.Path()), New());
    EXPECT_TRUE(fs::is_directory(New()));
    EXPECT_FALSE(fs::exists(home.Path() / "Zarvo"));
}

TEST_F(DataFolder, WhileTheFolderCannotMoveTheEarlierOneStaysInUse) {
    WriteFiles(Earlier(), PlayerFiles);
    std::ofstream(New()) << "a file where the folder should go";
    EXPECT_EQ(Paths::DataFolderIn(home.Path()), Earlier());
    EXPECT_EQ(ReadFiles(Earlier()), PlayerFiles);

    fs::remove(New());
    EXPECT_EQ(Paths::DataFolderIn(home.Path()), New()) << "moved once the way is free";
    EXPECT_EQ(ReadFiles(New()), PlayerFiles);
}

TEST_F(DataFolder, AFolderOnAnotherFileSystemIsCopiedThenRemoved) {
    // The earlier folder's parent links to /dev/shm, so a rename cannot move it.
    struct stat shm {
    }, tmp{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(home.Path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    const fs::path elsewhere = fs::path("/dev/shm") / home.Path().filename();
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, home.Path() / "Zarvo");
    WriteFiles(Earlier(), PlayerFiles);

    EXPECT_EQ(Paths::DataFolderIn(home.Path()), New());
    EXPECT_EQ(ReadFiles(New()), PlayerFiles);
    EXPECT_FALSE(fs::exists(elsewhere / "ZarvoCarJump"));
    EXPECT_FALSE(fs::exists(home.Path() / ".zarvo.moving"));
    fs::remove_all(elsewhere);
}

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) {
            m_Old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_Old ? ::setenv(m_Name, m_Old->c_str(), 1) : ::unsetenv(m_Name); }

  private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

TEST_F(DataFolder, TheAppsFoldersFollowTheXdgVariables) {
    const ScopedEnv noOverride("ZARVO_DATA_DIR", nullptr);
    const ScopedEnv userHome("HOME", (home.Path() / "home").c_str());
    {
        const ScopedEnv data("XDG_DATA_HOME", (home.Path() / "data").c_str());
        const ScopedEnv cache("XDG_CACHE_HOME", (home.Path() / "cache").c_str());
        WriteFiles(home.Path() / "data/Zarvo/ZarvoCarJump", {{"prefs.json", "{}"}});
        EXPECT_EQ(Paths::PersistentDataPath(), home.Path() / "data/zarvo");
        EXPECT_TRUE(fs::exists(home.Path() / "data/zarvo/prefs.json"));
        EXPECT_EQ(Paths::TemporaryCachePath(), home.Path() / "cache/zarvo");
    }
    // Unset or relative variables fall back to the home folder's defaults.
    const ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    const ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() / "home/.local/share/zarvo");
    EXPECT_EQ(Paths::TemporaryCachePath(), home.Path() / "home/.cache/zarvo");
}

// A run with a folder of its own keeps both folders there; the next run without one, and code
// outside any run, find the user's folders again.
TEST_F(DataFolder, ARunsOwnFolderLastsAsLongAsTheRun) {
    const ScopedEnv noOverride("ZARVO_DATA_DIR", nullptr);
    const ScopedEnv data("XDG_DATA_HOME", (home.Path() / "data").c_str());
    const ScopedEnv cache("XDG_CACHE_HOME", (home.Path() / "cache").c_str());
    {
        engine::Engine::Options options;
        options.dataFolder = home.Path() / "run";
        const engine::Engine run(options);
        EXPECT_EQ(Paths::PersistentDataPath(), home.Path() / "run/data");
        EXPECT_EQ(Paths::TemporaryCachePath(), home.Path() / "run/cache");
    }
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() / "data/zarvo");
    const engine::Engine next;
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() / "data/zarvo");
    EXPECT_EQ(Paths::TemporaryCachePath(), home.Path() / "cache/zarvo");
}

} // namespace
