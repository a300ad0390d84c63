/*
 * Checks the line table and the position functions on fixed strings, with no window or font. Break
 * supplies a made-up width of 10 pixels per character, so the wrap points can be worked out by
 * hand. One test runs a table of texts through it; the other uses a wrapped text to check line
 * lookup, then steps over pairs, line ends and words.
 */
#include "platform/ui/edit_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace plat {
namespace {

// Every unit 10 pixels wide, the second unit of a pair 0.
std::vector<EditLine> Break(std::u16string_view text, bool multiline, int wrap)
{
    return BreakEditLines(text, multiline, wrap, [text](std::size_t i) {
        return (text[i] >= 0xDC00 && text[i] <= 0xDFFF) ? 0 : 10;
    });
}

struct Row {
    const char* name;
    std::u16string text;
    bool multiline;
    int wrap;
    std::vector<std::array<std::size_t, 3>> lines; // start, end, next
};

TEST(EditLayoutTest, LinesBreakAtLineEndsAndWrapAtBlanksOrCharacters)
{
    // The pair row at width 15: "a" takes 10, the pair would make 20, so the line ends at 1. The
    // pair's second unit adds 0, then "b" would make 20, so the next line is [1, 3).
    const Row rows[] = {
        { "single line keeps breaks", u"ab\r\ncd", false, 0, { { 0, 6, 6 } } },
        { "empty", u"", true, 0, { { 0, 0, 0 } } },
        { "crlf", u"ab\r\ncd", true, 0, { { 0, 2, 4 }, { 4, 6, 6 } } },
        { "lone lf and cr", u"a\nb\rc", true, 0, { { 0, 1, 2 }, { 2, 3, 4 }, { 4, 5, 5 } } },
        { "trailing break gives an empty last line", u"ab\r\n", true, 0, { { 0, 2, 4 }, { 4, 4, 4 } } },
        { "wrap after the last blank", u"ab cd ef", true, 45, { { 0, 3, 3 }, { 3, 6, 6 }, { 6, 8, 8 } } },
        { "wrap inside a word without blanks", u"abcdefg", true, 30, { { 0, 3, 3 }, { 3, 6, 6 }, { 6, 7, 7 } } },
        { "a line keeps one character however narrow", u"abc", true, 5, { { 0, 1, 1 }, { 1, 2, 2 }, { 2, 3, 3 } } },
        { "a pair is never split", u"a\U00020000b", true, 15, { { 0, 1, 1 }, { 1, 3, 3 }, { 3, 4, 4 } } },
        { "no wrap width", u"abcdefg", true, 0, { { 0, 7, 7 } } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<EditLine> got = Break(r.text, r.multiline, r.wrap);
        // The sizes must agree before the loop, which indexes both vectors with the same i.
        ASSERT_EQ(got.size(), r.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, r.lines[i][0]) << i;
            EXPECT_EQ(got[i].end, r.lines[i][1]) << i;
            EXPECT_EQ(got[i].next, r.lines[i][2]) << i;
        }
    }
}

TEST(EditLayoutTest, PositionsBelongToLinesAndStepOverPairsAndLineEnds)
{
    std::u16string text = u"abcdef\r\ngh";
    // "abc" fills 30 exactly and still fits; "d" would make 40, so the wrap is at 3. "def" ends at
    // 6 and its break runs to 8.
    std::vector<EditLine> lines = Break(text, true, 30); // "abc" | "def" | "gh"
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(LineOfPosition(lines, 2), 0u);
    EXPECT_EQ(LineOfPosition(lines, 3), 1u) << "a wrap position starts the next line";
    EXPECT_EQ(LineOfPosition(lines, 6), 1u) << "the end of a line before its break";
    EXPECT_EQ(LineOfPosition(lines, 8), 2u);
    EXPECT_EQ(LineOfPosition(lines, 10), 2u);

    EXPECT_EQ(NextPosition(text, 6), 8u);
    EXPECT_EQ(PreviousPosition(text, 8), 6u);
    std::u16string pair = u"x\U00020000y";
    EXPECT_EQ(NextPosition(pair, 1), 3u);
    EXPECT_EQ(PreviousPosition(pair, 3), 1u);
    EXPECT_EQ(PreviousPosition(pair, 0), 0u);
    EXPECT_EQ(NextPosition(pair, 4), 4u);

    // The runs are "one" [0, 3), a blank, "two" [4, 7), two blanks [7, 9) and "three" [9, 14).
    std::u16string words = u"one two  three";
    EXPECT_EQ(WordAround(words, 5), (std::pair<std::size_t, std::size_t> { 4, 7 }));
    EXPECT_EQ(WordAround(words, 7), (std::pair<std::size_t, std::size_t> { 7, 9 })) << "a run of blanks";
    EXPECT_EQ(WordAround(words, 14), (std::pair<std::size_t, std::size_t> { 9, 14 })) << "at the end";
}

} // namespace
} // namespace plat
