/*
 * Checks the parser of a line-based script language that drives and checks a running program. Each
 * test gives text to Script::Parse, or a path to Script::Load, and gets a result that is either a
 * script or an error message. Commands of different kinds share the same fields, such as path,
 * text, number, point and active, so the tests also settle which argument lands in which field.
 * Tables of bad lines and key names cover the error messages and the modifiers.
 */
#include "engine/script/Script.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Script;
using Kind = engine::ScriptCommand::Kind;

TEST(Script, ParsesEveryCommandWithItsArguments) {
    const auto script = Script::Parse(R"(# sign in and play
wait 1.5
click MenuCanvas/SafeAreaPanel/Authorization

type LoginForm/Login  Zoë Player
type "Login Form/Password" "  spaced \"pw\" "
tilt -0.25
tap 270 480
expect-text Score/Text 12
expect-active MenuCanvas/Spinner false
screenshot out/menu.png
wait-text Score/Text "Best: 10" 2.5
wait-text Loader/Label Signed in 5
wait-active MenuCanvas/Spinner false 10
quit
)");
    // Asserted, because the script is read through the result below, which holds none after an
    // error.
    ASSERT_TRUE(script) << script.Error();
    const auto& c = script->Commands();
    // Also guards the indexes below, which go up to 12.
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(c[0].number, 1.5f);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].path, "MenuCanvas/SafeAreaPanel/Authorization");
    EXPECT_EQ(c[2].kind, Kind::Type);
    EXPECT_EQ(c[2].path, "LoginForm/Login");
    // Unquoted text runs to the end of the line, inner spaces included, while the two spaces
    // before it are dropped.
    EXPECT_EQ(c[2].text, "Zoë Player");
    EXPECT_EQ(c[2].line, 5);
    EXPECT_EQ(c[3].path, "Login Form/Password");
    // Quotes keep the outer spaces, and a backslash before a quote makes it part of the text.
    EXPECT_EQ(c[3].text, "  spaced \"pw\" ");
    EXPECT_FLOAT_EQ(c[4].number, -0.25f);
    EXPECT_EQ(c[5].point, (engine::Vector2{270.0f, 480.0f}));
    EXPECT_EQ(c[6].kind, Kind::ExpectText);
    EXPECT_EQ(c[6].text, "12");
    EXPECT_EQ(c[7].kind, Kind::ExpectActive);
    EXPECT_FALSE(c[7].active);
    EXPECT_EQ(c[8].path, "out/menu.png");
    EXPECT_EQ(c[9].kind, Kind::WaitText);
    EXPECT_EQ(c[9].text, "Best: 10");
    EXPECT_FLOAT_EQ(c[9].number, 2.5f);
    // In "Signed in 5" the last word is the time limit and everything between the path and it is
    // text, so text of several words needs no quotes here.
    EXPECT_EQ(c[10].text, "Signed in");
    EXPECT_FLOAT_EQ(c[10].number, 5.0f);
    EXPECT_EQ(c[11].kind, Kind::WaitActive);
    EXPECT_FALSE(c[11].active);
    EXPECT_FLOAT_EQ(c[11].number, 10.0f);
    EXPECT_EQ(c[12].kind, Kind::Quit);
}

TEST(Script, ParsesDragsAndSoundChecks) {
    const auto script = Script::Parse("drag 400 500 100 480.5 0.25\nexpect-sound Music silent\n"
                                      "expect-sound \"Effects\" playing\n");
    ASSERT_TRUE(script) << script.Error();
    const auto& c = script->Commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, Kind::Drag);
    EXPECT_EQ(c[0].point, (engine::Vector2{400.0f, 500.0f}));
    // A drag keeps its start in point, its end in to and its duration in number.
    EXPECT_EQ(c[0].to, (engine::Vector2{100.0f, 480.5f}));
    EXPECT_FLOAT_EQ(c[0].number, 0.25f);
    EXPECT_EQ(c[1].kind, Kind::ExpectSound);
    EXPECT_EQ(c[1].path, "Music");
    // The active flag is reused here: playing is true and silent is false.
    EXPECT_FALSE(c[1].active);
    EXPECT_EQ(c[2].path, "Effects");
    EXPECT_TRUE(c[2].active);
}

TEST(Script, ParsesPlayerTapsFocusChangesAndCounts) {
    const auto script = Script::Parse(
        "tap-on \"Canvas/Pause Button\"\nfocus lost\nfocus gained\nexpect-count Bullet 2\n");
    ASSERT_TRUE(script) << script.Error();
    const auto& c = script->Commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, Kind::TapOn);
    EXPECT_EQ(c[0].path, "Canvas/Pause Button");
    EXPECT_EQ(c[1].kind, Kind::Focus);
    // Here the same flag means focus gained, so lost gives false.
    EXPECT_FALSE(c[1].active);
    EXPECT_TRUE(c[2].active);
    EXPECT_EQ(c[3].kind, Kind::ExpectCount);
    EXPECT_EQ(c[3].path, "Bullet");
    // The count is held in the number field that other commands use for seconds, hence the
    // comparison as a float.
    EXPECT_FLOAT_EQ(c[3].number, 2.0f);
}

TEST(Script, ParsesKeysWithTheirModifiers) {
    // In "ctrl++" the first plus separates and the second is the key itself, so splitting at each
    // plus would lose it. Both cmd and ctrl give the Command modifier, and modifiers combine as
    // bits.
    const struct {
        const char* line;
        SDL_Keycode key;
        unsigned modifiers;
    } cases[] = {
        {"key escape", SDLK_ESCAPE, engine::Input::NoModifier},
        {"key shift+tab", SDLK_TAB, engine::Input::Shift},
        {"key cmd+shift+Left", SDLK_LEFT, engine::Input::Command | engine::Input::Shift},
        {"key alt+return", SDLK_RETURN, engine::Input::Alt},
        {"key ctrl++", SDLK_PLUS, engine::Input::Command},
    };
    for (const auto& c : cases) {
        const auto script = Script::Parse(c.line);
        // Stops at the first line that does not parse, as the checks below read its first command.
        ASSERT_TRUE(script) << c.line << ": " << script.Error();
        EXPECT_EQ(script->Commands()[0].kind, Kind::Key) << c.line;
        EXPECT_EQ(script->Commands()[0].key, c.key) << c.line;
        EXPECT_EQ(script->Commands()[0].modifiers, c.modifiers) << c.line;
    }
}

TEST(Script, EmptyTextIsAllowedQuotedOrNot) {
    // The first line gives the empty text in quotes and the second leaves it out. The second also
    // ends in a carriage return, which must not become part of the path or the text.
    const auto script = Script::Parse("expect-text A/B \"\"\ntype A/B\r\n");
    ASSERT_TRUE(script) << script.Error();
    EXPECT_EQ(script->Commands()[0].text, "");
    EXPECT_EQ(script->Commands()[1].text, "");
}

TEST(Script, BadLinesAreRejectedWithTheirLineNumber) {
    // The messages are compared in full, so their wording is part of the contract. For timed waits
    // the limit is taken from the end of the line first: "wait-active A 5" lacks its true or
    // false, while "wait-active A true" is told that "true" is no number. "nan" is refused as
    // well, although common number parsers accept it.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 3", "line 1: unknown command \"jump\""},
        {"wait", "line 1: missing seconds"},
        {"wait soon", "line 1: seconds must be a number, not \"soon\""},
        {"wait -1", "line 1: seconds must not be negative"},
        {"wait nan", "line 1: seconds must be a number, not \"nan\""},
        {"\n\ntap 10", "line 3: missing y"},
        {"tap 1 2 3", "line 1: unexpected \"3\" at the end"},
        {"click", "line 1: missing object path"},
        {"expect-active A yes", "line 1: expected true or false, not \"yes\""},
        {"type \"A/B text", "line 1: a quote is not closed"},
        {"expect-text A \"x\" y", "line 1: unexpected \"y\" at the end"},
        {"quit now", "line 1: unexpected \"now\" at the end"},
        {"wait-text A \"x\"", "line 1: missing time limit"},
        {"wait-text A x soon", "line 1: time limit must be a number of seconds, not \"soon\""},
        {"wait-active A true", "line 1: time limit must be a number of seconds, not \"true\""},
        {"wait-active A 5", "line 1: missing true or false"},
        {"drag 1 2 3 4", "line 1: missing seconds"},
        {"drag 1 2 3 4 -1", "line 1: seconds must not be negative"},
        {"expect-sound Music", "line 1: missing playing or silent"},
        {"expect-sound Music loud", "line 1: expected playing or silent, not \"loud\""},
        {"expect-sprite A", "line 1: missing file name"},
        {"tap-on", "line 1: missing object path"},
        {"focus", "line 1: missing lost or gained"},
        {"focus away", "line 1: expected lost or gained, not \"away\""},
        {"expect-count Bullet", "line 1: missing count"},
        {"expect-count Bullet 1.5", "line 1: the count must be a whole number"},
        {"expect-count Bullet -1", "line 1: the count must be a whole number"},
        {"expect-sprite A b.svg c", "line 1: unexpected \"c\" at the end"},
        {"key", "line 1: missing key"},
        {"key nokey", "line 1: unknown key \"nokey\""},
        {"key hyper+a", "line 1: unknown modifier \"hyper\""},
        {"key escape now", "line 1: unexpected \"now\" at the end"},
    };
    for (const auto& c : cases) {
        const auto script = Script::Parse(c.text);
        EXPECT_FALSE(script) << c.text;
        EXPECT_EQ(script.Error(), c.message) << c.text;
    }
}

TEST(Script, MissingFileIsAnError) {
    // A file that cannot be read is reported through the same kind of result as a bad line, with
    // the path in place of a line number.
    const auto script = Script::Load("/nonexistent/run.script");
    EXPECT_FALSE(script);
    EXPECT_EQ(script.Error(), "cannot read /nonexistent/run.script");
}

} // namespace
