/*
 * Checks how text is measured and broken into lines, using fonts opened through Font instead of
 * fixed pixel numbers. Box widths are themselves measured from sample strings, so the expected
 * breaks follow the font in use. The last test points the shared font directory elsewhere and has
 * to restore it, since Font and Log keep their state between tests.
 */
#include "engine/ui/TextLayout.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Font;
using engine::FontStyle;
using engine::TextLayout;
using engine::TextLine;

// Drops the measured widths, so that wrapped lines can be compared with a plain list of strings.
std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(TextLayout, MeasuresWithTheRealFont) {
    TTF_Font* font = Font::Get(FontStyle::Normal, 24);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::Get(FontStyle::Normal, 24), font) << "one open font per size";
    EXPECT_GT(TextLayout::Width(font, "WWW"), TextLayout::Width(font, "iii"));
    EXPECT_GT(TextLayout::Width(Font::Get(FontStyle::Normal, 48), "Play"),
              TextLayout::Width(font, "Play"));
    EXPECT_GT(TextLayout::Width(Font::Get(FontStyle::Bold, 24), "Play"),
              TextLayout::Width(font, "Play"));
}

TEST(TextLayout, WrapsBetweenWordsAndSplitsOnlyTooLongWords) {
    TTF_Font* font = Font::Get(FontStyle::Normal, 20);
    ASSERT_NE(font, nullptr);
    // The box fits exactly the first two words; the space at a break belongs to neither line.
    const int box = TextLayout::Width(font, "Login field");
    EXPECT_EQ(Texts(TextLayout::Lines(font, "Login field cant be empty", box)),
              (std::vector<std::string>{"Login field", "cant be", "empty"}));

    const auto pieces = TextLayout::Lines(font, "abcdefghijklmnopqrstuvwxyz", box);
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const TextLine& line : pieces) {
        EXPECT_LE(line.width, box) << line.text;
        joined += line.text;
    }
    // Joining the pieces must give back the whole word: a forced split neither loses a letter nor
    // adds a hyphen.
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");

    // A width of 0 sets no limit here, so only the line breaks count, and two in a row leave an
    // empty line between.
    EXPECT_EQ(Texts(TextLayout::Lines(font, "one\n\ntwo", 0)),
              (std::vector<std::string>{"one", "", "two"}));
}

// A saved picture's path in a notice: it breaks between folders, never inside a name.
TEST(TextLayout, ALongPathBreaksAfterItsSeparators) {
    TTF_Font* font = Font::Get(FontStyle::Normal, 20);
    ASSERT_NE(font, nullptr);
    const std::string path = "/root/.local/share/zarvo/shared/shared_img.png";
    const int box = TextLayout::Width(font, "/root/.local/share/");
    const auto lines = TextLayout::Lines(font, "Saved to " + path, box);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].splitsWord) << lines[i].text;
        EXPECT_LE(lines[i].width, box) << lines[i].text;
        // The first line is the words before the path and the last is the file name, so only the
        // lines between must end in a slash.
        if (i > 0 && i + 1 < lines.size()) {
            EXPECT_TRUE(lines[i].text.ends_with("/")) << lines[i].text;
        }
        joined += lines[i].text;
    }
    // The space after "Saved to" is gone because the first break falls on it.
    EXPECT_EQ(joined, "Saved to" + path);
}

TEST(TextLayout, MissingFontIsReportedAndLeavesTextUndrawn) {
    engine::Log::SetEcho(false);
    // Emptied first, so that the count below covers only this test's messages.
    engine::Log::Clear();
    const std::string standard = Font::Directory();
    Font::SetDirectory("/nonexistent");
    // The other tests in this file do not ask for size 30, so they cannot have opened it already.
    EXPECT_EQ(Font::Get(FontStyle::Normal, 30), nullptr);
    EXPECT_EQ(Font::Get(FontStyle::Normal, 30), nullptr);
    Font::SetDirectory(standard);
    EXPECT_EQ(engine::Log::Lines().size(), 1u) << "reported once, not on every frame";
    EXPECT_EQ(TextLayout::Lines(nullptr, "a b", 10).size(), 1u);
    // An earlier failure must not stick: with the directory restored, the same request succeeds.
    EXPECT_NE(Font::Get(FontStyle::Normal, 30), nullptr);
    engine::Log::SetEcho(true);
}

} // namespace
