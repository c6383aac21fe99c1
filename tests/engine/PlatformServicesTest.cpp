/*
 * Exercises what the engine hands to the platform: web addresses, shared pictures and the
 * clipboard. The share and clipboard tests open an App first and then read back the last result,
 * which the static classes remember. Files and environment changes stay within the fixture's own
 * folder and lifetime.
 */
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Share.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "tests/engine/TestFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(Application, OpensOnlyWebAddresses) {
    engine::Log::SetEcho(false);
    const engine::Engine run;
    // The scheme is matched in either letter case and must be http or https. An address without a
    // host, or with a space or line break in it, is refused.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Application::OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) {
            // The address is remembered exactly as passed, with an upper-case scheme left alone.
            EXPECT_EQ(engine::Application::LastOpenedUrl(), c.url);
        }
    }
    engine::Log::SetEcho(true);
}

// The members' order matters: m_Dir is initialised from m_Folder, and m_App, declared last, is
// destroyed first.
class ShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        fs::create_directories(m_Dir / "cache");
        // Set before the App opens and removed only after it has closed, so it holds for the App's
        // whole life. The out folder itself is not created here.
        setenv("ZARVO_SHARE_DIR", (m_Dir / "out").c_str(), 1);
        m_App = engine::App::Open({});
        ASSERT_NE(m_App, nullptr);
    }
    void TearDown() override {
        m_App.reset();
        unsetenv("ZARVO_SHARE_DIR");
        engine::Log::SetEcho(true);
    }
    enginetest::TestFolder m_Folder;
    fs::path m_Dir = m_Folder.Path();
    std::unique_ptr<engine::App> m_App;
};

TEST_F(ShareTest, SavesTheAttachmentCopiesTheTextAndSaysSo) {
    const fs::path shot = m_Dir / "cache" / "shared img.png";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // share reads them.
    std::ofstream(shot) << "picture bytes";
    ASSERT_TRUE(engine::Share::File(shot, "Zarvo Car Jump", "I scored 1200! Join me"));

    const auto& result = engine::Share::Last();
    EXPECT_EQ(result.savedTo.parent_path(), m_Dir / "out");
    // The trailing space shows that something is added between the original name and its
    // extension.
    EXPECT_TRUE(result.savedTo.filename().string().starts_with("shared img "));
    EXPECT_EQ(result.savedTo.extension(), ".png");
    std::ifstream saved(result.savedTo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "picture bytes");
    EXPECT_TRUE(result.textCopied);
    EXPECT_EQ(engine::Clipboard::LastCopied(), "I scored 1200! Join me");
    EXPECT_EQ(result.notice, "Saved the picture to " + result.savedTo.string() +
                                 ". The text was copied to the clipboard.");
}

TEST_F(ShareTest, MissingAttachmentFailsWithANotice) {
    EXPECT_FALSE(engine::Share::File(m_Dir / "cache" / "nothing.png", "s", "t"));
    // A failed share still replaces the last result: no path, but a notice to show.
    EXPECT_TRUE(engine::Share::Last().savedTo.empty());
    EXPECT_EQ(engine::Share::Last().notice, "Sharing failed: the picture could not be saved.");
}

} // namespace

namespace {

// A headless run copies into a clipboard of its own and leaves the system's alone.
TEST(Clipboard, AHeadlessRunKeepsTheTextToItself) {
    engine::Log::SetEcho(false);
    const auto app = engine::App::Open({});
    ASSERT_NE(app, nullptr);
    // Needs the App opened above, as SDL's clipboard calls require its video subsystem.
    ASSERT_EQ(SDL_SetClipboardText("the player's own"), 0) << SDL_GetError();
    for (const char* text : {"ZARVO-7Q2K", "", "ünïcödé code"}) {
        EXPECT_TRUE(engine::Clipboard::SetText(text));
        EXPECT_EQ(engine::Clipboard::LastCopied(), text);
        EXPECT_EQ(engine::Clipboard::Text(), text) << "a paste gives the run's own copy";
    }
    char* system = SDL_GetClipboardText();
    EXPECT_STREQ(system, "the player's own");
    // SDL allocates the returned text, and the caller has to release it with SDL_free.
    SDL_free(system);
    engine::Log::SetEcho(true);
}

} // namespace
