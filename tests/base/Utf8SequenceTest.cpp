/*
 * Feeds byte strings to Utf8Sequence::At and checks the length and code point that come back,
 * where length 0 means the bytes are refused. The table reads at offset 0, and the second test
 * reads from inside a text.
 */
#include "base/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    // A std::string can hold the single zero byte of the NUL row, which a plain literal would lose
    // as its terminator.
    std::string bytes;
    std::size_t length; // 0: not well-formed
    char32_t code;
};

// Each sequence at the start of its bytes, at the edges of every length's range.
TEST(Utf8Sequence, ReadsWellFormedSequencesAndRefusesEveryOtherKind) {
    // The overlong rows would decode to values that fit a shorter form: C1 BF gives 0x7F, which is
    // one byte long.
    const Case cases[] = {
        {"ASCII", "A", 1, U'A'},
        {"NUL", std::string(1, '\0'), 1, 0},
        {"smallest of two bytes", "\xC2\x80", 2, 0x80},
        {"largest of three bytes", "\xEF\xBF\xBF", 3, 0xFFFF},
        {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        {"largest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"followed by more", "\xC3\xA9xyz", 2, 0xE9},
        {"overlong of two bytes", "\xC1\xBF", 0, 0},
        {"overlong of three bytes", "\xE0\x9F\xBF", 0, 0},
        {"overlong of four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"lone continuation", "\x80", 0, 0},
        {"cut short", "\xE2\x82", 0, 0},
        {"continuation missing", "\xE2\x28\xA1", 0, 0},
        {"byte FF", "\xFF", 0, 0},
    };
    for (const Case& c : cases) {
        const auto sequence = base::Utf8Sequence::At(c.bytes, 0);
        EXPECT_EQ(sequence.length, c.length) << c.name;
        // A refused sequence has no code worth comparing, so the 0 in those rows is not checked.
        if (c.length > 0) {
            EXPECT_EQ(sequence.code, c.code) << c.name;
        }
    }
}

TEST(Utf8Sequence, ReadsFromTheGivenPlace) {
    const std::string text = "a\xE2\x82\xAC";
    // E2 82 AC fills bytes 1 to 3 and gives 0x2000 + 0x80 + 0x2C = 0x20AC.
    EXPECT_EQ(base::Utf8Sequence::At(text, 1).length, 3u);
    EXPECT_EQ(base::Utf8Sequence::At(text, 1).code, U'\u20AC');
    EXPECT_EQ(base::Utf8Sequence::At(text, 2).length, 0u) << "a continuation byte";
}

} // namespace
