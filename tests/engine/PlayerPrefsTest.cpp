/*
 * Covers the stored preferences and the file replacement beneath them. Each preferences test owns
 * an engine whose data folder is a temporary one; it sets values, calls Reload to drop what is in
 * memory, and reads again from prefs.json. The last test drives AtomicFile directly, including a
 * replacement that cannot succeed.
 */
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "tests/engine/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::PlayerPrefs;
namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The engine member is built before SetUp runs, so this also drops lines logged while it
        // started.
        engine::Log::Clear();
    }
    void TearDown() override { engine::Log::SetEcho(true); }
    fs::path File() const { return engine::Paths::PersistentDataPath() / "prefs.json"; }
    // Goes round PlayerPrefs, so its values are not seen until Reload.
    void WriteRaw(const std::string& text) const { std::ofstream(File()) << text; }

    // Static because it is called while m_Run is still being constructed.
    static engine::Engine::Options In(const fs::path& folder) {
        engine::Engine::Options options;
        options.dataFolder = folder;
        return options;
    }

    // Must stay above m_Run, whose initialiser takes the path from it.
    enginetest::TestFolder m_Folder;
    // The preferences belong to a run, which keeps them in its folder.
    engine::Engine m_Run{In(m_Folder.Path())};
};

TEST_F(PlayerPrefsTest, ValuesSurviveAReopen) {
    PlayerPrefs::SetInt("user_high_score", 1234);
    PlayerPrefs::SetString("user_name", "Zoë");
    PlayerPrefs::SetInt("is_with_music", 1);
    PlayerPrefs::DeleteKey("is_with_music");

    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("user_high_score"), 1234);
    EXPECT_EQ(PlayerPrefs::GetString("user_name"), "Zoë");
    EXPECT_FALSE(PlayerPrefs::HasKey("is_with_music"));
    // A deleted key behaves like one never set and yields the caller's default.
    EXPECT_EQ(PlayerPrefs::GetInt("is_with_music", 7), 7);
    // A finished save leaves no temporary file beside the real one.
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
}

TEST_F(PlayerPrefsTest, AKeyReadAsTheOtherKindGivesTheDefault) {
    PlayerPrefs::SetString("SelectedSkinKey", "Woods");
    PlayerPrefs::SetInt("user_high_score", 5);
    // Kinds are not converted: a string read as a number gives the default, yet the key still
    // exists.
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedSkinKey", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("user_high_score", "none"), "none");
    EXPECT_TRUE(PlayerPrefs::HasKey("SelectedSkinKey"));
}

TEST_F(PlayerPrefsTest, UnreadableFileIsKeptAsideAndNotOverwritten) {
    // Each text spoils the file differently: a missing closing brace, an array at the top, a
    // fraction, and 2^64 - 1, which fits no signed integer. One bad value is enough to reject the
    // file.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"truncated", R"({"user_high_score": 12)"},
        {"not an object", R"([1, 2])"},
        {"wrong kind", R"({"user_high_score": 1.5})"},
        {"too big", R"({"user_high_score": 18446744073709551615})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(c.text);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("user_high_score", -1), -1);
        EXPECT_FALSE(engine::Log::Lines().empty());

        // This write creates a new prefs.json, so the old text must by then exist under the other
        // name, unchanged to the byte.
        PlayerPrefs::SetInt("is_with_sounds", 0);
        const auto aside = engine::AtomicFile::Read(File().string() + ".unreadable");
        ASSERT_TRUE(aside) << aside.Error();
        EXPECT_EQ(*aside, c.text);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("is_with_sounds", 1), 0);
        fs::remove(File());
    }
}

TEST_F(PlayerPrefsTest, LeftoverTemporaryFileFromACrashIsIgnored) {
    PlayerPrefs::SetInt("user_high_score", 40);
    // A cut-off write next to a good file: loading reads prefs.json and leaves the fragment out of
    // account.
    std::ofstream(File().string() + ".tmp") << "{\"user_high_sc";
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("user_high_score"), 40);
}

TEST(AtomicFile, FailedReplaceLeavesTheOldFileAndSaysWhy) {
    const enginetest::TestFolder folder;
    const fs::path& dir = folder.Path();
    // The subfolder keeps target from being empty, which is what makes replacing it fail.
    fs::create_directories(dir / "target" / "inside");
    const fs::path file = dir / "file.txt";
    ASSERT_TRUE(engine::AtomicFile::Write(file, "first"));
    ASSERT_TRUE(engine::AtomicFile::Write(file, "second"));
    EXPECT_EQ(*engine::AtomicFile::Read(file), "second");
    EXPECT_FALSE(engine::AtomicFile::Read(dir / "absent.txt"));

    // A non-empty folder cannot be replaced by a file.
    const auto written = engine::AtomicFile::Write(dir / "target", "data");
    EXPECT_FALSE(written);
    EXPECT_NE(written.Error().find("target"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "target" / "inside"));
    // A failed replacement removes its own temporary file too.
    EXPECT_FALSE(fs::exists(dir / "target.tmp"));
}

} // namespace
