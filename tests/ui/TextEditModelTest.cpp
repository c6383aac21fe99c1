/*
 * Exercises the text-field editing model on its own, feeding it UTF-8 text and caret commands and
 * reading back the text, caret and selection. Carets and selection bounds are byte offsets that
 * land on character boundaries, while the length limit and the mask count characters, so many
 * expectations hinge on keeping the two units apart. Each test starts with a fresh model, because
 * an insertion goes in at the caret left by the steps before it.
 */
#include "engine/ui/TextEditModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::TextEditModel;

TEST(TextEditModel, EditsAtTheCaret) {
    TextEditModel model;
    EXPECT_TRUE(model.Insert("bob"));
    model.MoveHome();
    model.MoveRight();
    // The caret ends up behind the inserted bytes, at 3, so Backspace takes the Y and Delete takes
    // the o: bXYob becomes bXob, then bXb.
    EXPECT_TRUE(model.Insert("XY"));
    EXPECT_EQ(model.Text(), "bXYob");
    EXPECT_TRUE(model.Backspace());
    EXPECT_TRUE(model.Delete());
    EXPECT_EQ(model.Text(), "bXb");
    model.MoveHome();
    // At either end of the text there is nothing to remove, and false tells the caller that
    // nothing changed.
    EXPECT_FALSE(model.Backspace());
    model.MoveEnd();
    EXPECT_FALSE(model.Delete());
    EXPECT_EQ(model.Caret(), 3u);
}

TEST(TextEditModel, NeverSplitsAMultiByteCharacter) {
    TextEditModel model;
    model.Insert("a\xC3\xA9\xF0\x9F\x9A\x97"); // a, e-acute (2 bytes), a car emoji (4 bytes)
    // The text is 1 + 2 + 4 = 7 bytes long, and one Backspace must take all four emoji bytes,
    // leaving 3. The move left then steps over both bytes of the e-acute, from 3 to 1.
    EXPECT_TRUE(model.Backspace());
    EXPECT_EQ(model.Text(), "a\xC3\xA9");
    model.MoveLeft();
    EXPECT_EQ(model.Caret(), 1u);
    EXPECT_TRUE(model.Delete());
    EXPECT_EQ(model.Text(), "a");
    EXPECT_EQ(TextEditModel::CharacterCount("\xC3\xA9\xF0\x9F\x9A\x97"), 2u);
}

TEST(TextEditModel, PasteDropsLineBreaksControlsAndBrokenBytes) {
    struct Case {
        const char* pasted;
        const char* kept;
    };
    // Good characters around a dropped one are kept. In the second row 0xC3 announces a two-byte
    // character but a bracket follows, so only the lead byte goes. The last literal is split
    // before its b because the hex escape would otherwise swallow that letter as another digit.
    const Case cases[] = {
        {"user\r\nname\t", "username"},
        {"ok\xFF\xC3(", "ok("}, // a stray byte and a truncated sequence
        {"\xC0\xAF"
         "x",
         "x"}, // an over-long encoding of '/'
        {"\xED\xA0\x80"
         "y",
         "y"}, // a UTF-16 surrogate
        {"a\xE2\x80\xA8"
         "b\xC2\x85",
         "ab"}, // line separator and C1 next-line
    };
    for (const Case& c : cases) {
        TextEditModel model;
        model.Insert(c.pasted);
        EXPECT_EQ(model.Text(), c.kept) << c.pasted;
    }
    TextEditModel model;
    // When filtering leaves nothing to insert, the result is false, as it is for a field that is
    // already full.
    EXPECT_FALSE(model.Insert("\n\n"));
}

TEST(TextEditModel, CharacterLimitCountsCharactersNotBytes) {
    TextEditModel model;
    model.SetCharacterLimit(3);
    model.Insert("\xC3\xA9\xC3\xA9");
    // The two characters present take 4 bytes but only two of the three places, so a goes in and
    // bc is cut. A partial insertion still returns true.
    EXPECT_TRUE(model.Insert("abc"));
    EXPECT_EQ(model.Text(), "\xC3\xA9\xC3\xA9"
                            "a");
    EXPECT_FALSE(model.Insert("z"));
    // Lowering the limit trims text that is already there, without waiting for the next edit.
    model.SetCharacterLimit(2);
    EXPECT_EQ(model.Text(), "\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(model.SetText("hello"));
    EXPECT_EQ(model.Text(), "he");
    // The result reports a change of text, so setting the same two characters again gives false.
    EXPECT_FALSE(model.SetText("he"));
}

TEST(TextEditModel, MaskingAndCompositionShowWhatTheFieldDisplays) {
    TextEditModel model;
    model.Insert("p\xC3\xA4ss");
    model.MoveLeft();
    model.MoveLeft();
    // The caret stands at byte 3, after p and the two-byte a-umlaut. The composition adds 3 bytes
    // there for display only, so the shown caret is 3 + 3 = 6. Masked, 4 typed characters and 1
    // composed one give five stars, with the caret after the third.
    model.SetComposition("\xE3\x81\x8B"); // an input method composing one character
    EXPECT_EQ(model.Text(), "p\xC3\xA4ss");
    EXPECT_EQ(model.DisplayText(false), "p\xC3\xA4\xE3\x81\x8Bss");
    EXPECT_EQ(model.DisplayCaret(false), 6u);
    EXPECT_EQ(model.DisplayText(true), "*****");
    EXPECT_EQ(model.DisplayCaret(true), 3u);
    EXPECT_EQ(model.DisplayText(true, "\xE2\x80\xA2"), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
                                                       "\xE2\x80\xA2\xE2\x80\xA2");
}

} // namespace

namespace {

// Each case starts from "héllo" with the caret at the end, runs its steps and checks the text,
// the selection and the caret.
TEST(TextEditModel, ShiftMovesSelectAndEditsReplaceTheSelection) {
    using Step = void (*)(TextEditModel&);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        const char* selected;
        std::size_t caret;
    };
    // These lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Step.
    const auto shiftLeft = [](TextEditModel& m) { m.MoveLeft(true); };
    const auto shiftHome = [](TextEditModel& m) { m.MoveHome(true); };
    const auto left = [](TextEditModel& m) { m.MoveLeft(); };
    const auto right = [](TextEditModel& m) { m.MoveRight(); };
    const auto all = [](TextEditModel& m) { m.SelectAll(); };
    const auto typeX = [](TextEditModel& m) { m.Insert("X"); };
    const auto backspace = [](TextEditModel& m) { m.Backspace(); };
    const auto del = [](TextEditModel& m) { m.Delete(); };
    const auto typeNothing = [](TextEditModel& m) { m.Insert("\n"); };
    // The text is 6 bytes long, with the e-acute at bytes 1 and 2, so two steps left from the end
    // reach 4. An unshifted move on a selection collapses it to an edge instead of stepping one
    // character further. In the last row the line break is filtered out, and the selection must
    // survive an insertion that adds nothing.
    const Case cases[] = {
        {"two shift+left select two characters", {shiftLeft, shiftLeft}, "h\xC3\xA9llo", "lo", 4},
        {"left collapses to the selection's start",
         {shiftLeft, shiftLeft, left},
         "h\xC3\xA9llo",
         "",
         4},
        {"right collapses to its end", {shiftHome, right}, "h\xC3\xA9llo", "", 6},
        {"shift+home selects back to the start", {shiftHome}, "h\xC3\xA9llo", "h\xC3\xA9llo", 0},
        {"typing replaces the selection", {all, typeX}, "X", "", 1},
        {"backspace removes only the selection", {shiftLeft, backspace}, "h\xC3\xA9ll", "", 5},
        {"delete removes only the selection", {shiftHome, del}, "", "", 0},
        {"typing nothing keeps the selection",
         {all, typeNothing},
         "h\xC3\xA9llo",
         "h\xC3\xA9llo",
         6},
    };
    for (const Case& c : cases) {
        TextEditModel model;
        model.Insert("h\xC3\xA9llo");
        for (const Step step : c.steps) {
            step(model);
        }
        EXPECT_EQ(model.Text(), c.text) << c.name;
        EXPECT_EQ(model.SelectedText(), c.selected) << c.name;
        EXPECT_EQ(model.Caret(), c.caret) << c.name;
    }
}

TEST(TextEditModel, TheSelectionMapsOntoTheMaskedText) {
    TextEditModel model;
    model.Insert("p\xC3\xA9w");
    model.MoveLeft();
    model.MoveLeft(true);
    // "•" is three bytes: the selected "é" is the second bullet.
    EXPECT_EQ(model.DisplayOffset(model.SelectionStart(), true, "\xE2\x80\xA2"), 3u);
    // The selection ends at byte 3, behind two characters, so two bullets of 3 bytes give 6.
    // Without the mask the same offset comes back as 3.
    EXPECT_EQ(model.DisplayOffset(model.SelectionEnd(), true, "\xE2\x80\xA2"), 6u);
    EXPECT_EQ(model.DisplayOffset(model.SelectionEnd(), false), 3u);
}

} // namespace
