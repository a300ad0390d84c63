/*
 * Tests the roll markup with two tables, one of texts that must parse and one of texts that must
 * fail. For the first, Show writes the parsed paragraphs back in a short notation, so that class,
 * picture, blank cell and indent can be compared as one string. For the second, a part of the
 * message is looked for, in some cases with its line number.
 */
#include "tools/collection/roll_text.h"

#include <gtest/gtest.h>

namespace {

// The only glyph defined here, so U+20BB7 is the one character that may stand in braces.
const std::vector<GlyphDefinition> kGlyphs = { { U'\U00020BB7', U'吉', GlyphArrangement::Above, U'土', U'口', 45 } };

// A paragraph written back as text: main characters as they are, notes in
// parentheses, pictures in braces, empty cells as '_', the indent as '>'s.
std::u32string Show(const Paragraph& paragraph)
{
    std::u32string out(static_cast<size_t>(paragraph.indent), U'>');
    bool small = false;
    for (const TextItem& item : paragraph.items) {
        bool isSmall = item.textClass == TextClass::Small;
        // A bracket is written only where the class changes. Two notes side by side therefore come
        // out as one: "(甲)(乙)" is shown as "(甲乙)".
        if (isSmall != small)
            out += isSmall ? U'(' : U')';
        small = isSmall;
        if (item.picture)
            out += U"{" + std::u32string(1, item.character) + U"}";
        else
            out += item.character == kBlankCell ? U'_' : item.character;
    }
    // A note at the end has no main character after it to bring out the ')'.
    if (small)
        out += U')';
    return out;
}

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::u32string> paragraphs;
};

class RollTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RollTextParse, GivesTheParagraphs)
{
    std::vector<Paragraph> paragraphs;
    std::string error;
    ASSERT_TRUE(ParseRollText(GetParam().text, kGlyphs, paragraphs, error)) << error;
    std::vector<std::u32string> shown;
    for (const Paragraph& p : paragraphs)
        shown.push_back(Show(p));
    EXPECT_EQ(shown, GetParam().paragraphs);
}

// In the CRLF case five lines leave two paragraphs: the comment, the line with only '\r' and the
// one with a single ideographic space are skipped, and 甲 loses its '\r'. The line "。」" goes
// another way: it is parsed, and dropped because nothing is left of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RollTextParse,
    ::testing::Values(
        ParseCase { "PunctuationDropped", "子曰：「學而時習之，不亦說乎？」", { U"子曰學而時習之不亦說乎" } },
        ParseCase { "OneParagraphPerLine", "甲乙\n丙\n", { U"甲乙", U"丙" } },
        ParseCase { "LeadingSpacesIndent", "\u3000\u3000學而第一", { U">>學而第一" } },
        ParseCase { "InnerSpaceLeavesACellEmpty", "千字文\u3000梁", { U"千字文_梁" } },
        ParseCase { "NotesAreSmall", "大學之道(程子曰)在明明德", { U"大學之道(程子曰)在明明德" } },
        ParseCase { "PictureInMainAndNote", "永綏{\U00020BB7}劭(注{\U00020BB7})", { U"永綏{\U00020BB7}劭(注{\U00020BB7})" } },
        ParseCase { "CommentsEmptyLinesAndCrLf", "# 注\r\n\r\n甲\r\n\u3000\r\n乙", { U"甲", U"乙" } },
        ParseCase { "ByteOrderMark", "\xEF\xBB\xBF甲", { U"甲" } },
        ParseCase { "LineOfPunctuationOnly", "甲\n。」\n乙", { U"甲", U"乙" } }),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* text;
    const char* message; // a part of the error
};

class RollTextError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RollTextError, NamesTheLineAndTheFault)
{
    std::vector<Paragraph> paragraphs;
    std::string error;
    // The list of paragraphs is not checked after a failure, since it may hold the lines before
    // the fault.
    EXPECT_FALSE(ParseRollText(GetParam().text, kGlyphs, paragraphs, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RollTextError,
    ::testing::Values(
        ErrorCase { "NoteNotClosed", "甲\n乙(丙", "line 2: a note is not closed" },
        ErrorCase { "NoteInNote", "甲(乙(丙))", "line 1: a note opens inside a note" },
        ErrorCase { "StrayClose", "甲)乙", "')' closes no note" },
        ErrorCase { "BraceWithoutClose", "甲{\U00020BB7", "'{' must hold exactly one character" },
        ErrorCase { "BraceWithTwo", "{甲乙}", "'{' must hold exactly one character" },
        ErrorCase { "PictureNotDefined", "{甲}", "U+7532 in braces has no glyph definition" },
        ErrorCase { "FormOutsideTheBmpWithoutBraces", "永綏\U00020BB7劭", "U+20BB7 is not a text character" },
        ErrorCase { "Latin", "甲a", "U+0061 is not a text character" },
        ErrorCase { "AsciiSpace", "甲 乙", "U+0020 is not a text character" },
        ErrorCase { "BadUtf8", "\xE7\x94", "not well-formed UTF-8" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
