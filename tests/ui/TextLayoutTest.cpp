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
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");

    EXPECT_EQ(Texts(TextLayout::Lines(font, "one\n\ntwo", 0)),
              (std::vector<std::string>{"one", "", "two"}));
}

TEST(TextLayout, MissingFontIsReportedAndLeavesTextUndrawn) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    const std::string standard = Font::Directory();
    Font::SetDirectory("/nonexistent");
    EXPECT_EQ(Font::Get(FontStyle::Normal, 30), nullptr);
    EXPECT_EQ(Font::Get(FontStyle::Normal, 30), nullptr);
    Font::SetDirectory(standard);
    EXPECT_EQ(engine::Log::Lines().size(), 1u) << "reported once, not on every frame";
    EXPECT_EQ(TextLayout::Lines(nullptr, "a b", 10).size(), 1u);
    EXPECT_NE(Font::Get(FontStyle::Normal, 30), nullptr);
    engine::Log::SetEcho(true);
}

} // namespace
