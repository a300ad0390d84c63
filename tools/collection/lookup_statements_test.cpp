/*
 * Checks the three lookup statements through ParseCollectionStatements, so that the dispatch to
 * their parsers and the line number in the message are tested along with the parsers themselves.
 * One test reads a good description and compares the stored values. The other is run once per
 * StatementError, putting a single bad statement after a fixed beginning and looking for its
 * message.
 */
#include "tools/collection/lookup_statements.h"

#include "tools/collection/description_loader.h"

#include <gtest/gtest.h>

namespace {

TEST(LookupStatements, ReadStrokesReadingsAndDynasties)
{
    std::string error;
    std::optional<CollectionDescription> d = ParseCollectionStatements(
        "freq-version 2\n"
        "strokes 論|15 言 8|论 6 讠 4\n"
        "strokes 毛|4 毛 0|毛 4 毛 0\n"
        "reading 呂氏春秋|lǚ shì chūn qiū|ㄌㄩˇ ㄕˋ ㄔㄨㄣ ㄑㄧㄡ\n"
        "reading 吳楚材|wú  chǔ cái|ㄨˊ ㄔㄨˇ ㄘㄞˊ\n"
        "dynasty 3|漢\n"
        "dynasty 1|春秋\n"
        "section 1\nbook 甲|乙|丙|9x18\nroll 丁|a.txt\n",
        error);
    // Asserted rather than expected, since the lines below dereference the description; the size
    // checks before each indexing are asserted for the same reason.
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->strokes.size(), 2u);
    const CharacterStrokes& lun = d->strokes[0];
    EXPECT_EQ(lun.oldForm.form, u'論');
    EXPECT_EQ(lun.oldForm.strokes, 15);
    EXPECT_EQ(lun.oldForm.radical, u'言');
    EXPECT_EQ(lun.oldForm.rest, 8);
    EXPECT_EQ(lun.newForm.form, u'论');
    EXPECT_EQ(lun.newForm.strokes, 6);
    EXPECT_EQ(lun.newForm.radical, u'讠');
    EXPECT_EQ(lun.newForm.rest, 4);
    // 毛 is its own radical, which is accepted because its rest is 0.
    EXPECT_EQ(d->strokes[1].newForm.radical, u'毛');

    ASSERT_EQ(d->readings.size(), 2u);
    EXPECT_EQ(d->readings[0].name, u"呂氏春秋");
    EXPECT_EQ(d->readings[0].pinyin, (std::vector<std::u16string> { u"lǚ", u"shì", u"chūn", u"qiū" }));
    // ㄔㄨㄣ and ㄑㄧㄡ carry no tone mark and still match "chūn" and "qiū": zhuyin leaves the first
    // tone unmarked.
    EXPECT_EQ(d->readings[0].zhuyin, (std::vector<std::u16string> { u"ㄌㄩˇ", u"ㄕˋ", u"ㄔㄨㄣ", u"ㄑㄧㄡ" }));
    EXPECT_EQ(d->readings[1].pinyin.size(), 3u); // runs of spaces separate once

    ASSERT_EQ(d->dynasties.size(), 2u);
    // Number 3 comes before number 1, as in the text: the dynasties are not sorted by number.
    EXPECT_EQ(d->dynasties[0].number, 3);
    EXPECT_EQ(d->dynasties[0].name, u"漢");
    EXPECT_EQ(d->dynasties[1].number, 1);
}

// One refused statement. The name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores, as GoogleTest demands. The message may be just the beginning
// of the expected one.
struct StatementError {
    const char* name;
    const char* statement;
    const char* message;
};

class LookupStatementError : public ::testing::TestWithParam<StatementError> {};

TEST_P(LookupStatementError, IsRefusedWithItsLine)
{
    std::string text = std::string("freq-version 2\nstrokes 毛|4 毛 0|毛 4 毛 0\nreading 毛詩|máo shī|ㄇㄠˊ ㄕ\ndynasty 3|漢\n")
        + GetParam().statement + "\n";
    std::string error;
    EXPECT_FALSE(ParseCollectionStatements(text, error));
    // Searched as a substring, so text around the message does not matter. The line number ties
    // the refusal to the tested statement and not to the lines before it.
    EXPECT_NE(error.find(std::string("line 5: ") + GetParam().message), std::string::npos) << error;
}

// The cases follow the order of the parsers' checks only loosely. A case meant for a late check
// has to pass the earlier ones: "ReadingInitials" gives ㄋㄩˇ the same tone as "yǔ", as the tones
// are compared before the initials.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupStatementError,
    ::testing::Values(
        StatementError { "StrokesFields", "strokes 論|15 言 8", "strokes needs CHAR|" },
        StatementError { "StrokesTwoCharacters", "strokes 論語|15 言 8|论 6 讠 4", "'論語' must be one character" },
        StatementError { "StrokesNoSimplifiedForm", "strokes 論|15 言 8|6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesFormGivenTwice", "strokes 論|論 15 言 8|论 6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesRestNotBelowTotal", "strokes 論|15 言 15|论 6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesZero", "strokes 論|0 言 0|论 6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesTooMany", "strokes 論|65 言 8|论 6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesRadicalIsItselfWithRest", "strokes 毛|4 毛 1|毛 4 毛 0", "the strokes of 毛 must be" },
        StatementError { "StrokesRadicalTwoCharacters", "strokes 論|15 言言 8|论 6 讠 4", "the strokes of 論 must be" },
        StatementError { "StrokesTwice", "strokes 毛|4 毛 0|毛 4 毛 0", "strokes 毛 is given twice" },
        StatementError { "ReadingFields", "reading 論語|lún yǔ", "reading needs NAME|PINYIN|ZHUYIN" },
        StatementError { "ReadingTooFewSyllables", "reading 論語|lún|ㄌㄨㄣˊ ㄩˇ", "the reading of 論語 needs one pinyin and one zhuyin syllable per character" },
        StatementError { "ReadingTooManyZhuyin", "reading 論語|lún yǔ|ㄌㄨㄣˊ ㄩˇ ㄩˇ", "the reading of 論語 needs one pinyin and one zhuyin syllable per character" },
        StatementError { "ReadingToneDigit", "reading 論語|lun2 yǔ|ㄌㄨㄣˊ ㄩˇ", "'lun2 ㄌㄨㄣˊ' of 論語: not a pinyin syllable" },
        StatementError { "ReadingCapital", "reading 論語|Lún yǔ|ㄌㄨㄣˊ ㄩˇ", "'Lún ㄌㄨㄣˊ' of 論語: not a pinyin syllable" },
        StatementError { "ReadingBadZhuyin", "reading 論語|lún yǔ|ㄌㄣㄨˊ ㄩˇ", "'lún ㄌㄣㄨˊ' of 論語: not a zhuyin syllable" },
        StatementError { "ReadingTones", "reading 論語|lùn yǔ|ㄌㄨㄣˊ ㄩˇ", "'lùn ㄌㄨㄣˊ' of 論語: the pinyin and the zhuyin have different tones" },
        StatementError { "ReadingInitials", "reading 論語|lún yǔ|ㄌㄨㄣˊ ㄋㄩˇ", "'yǔ ㄋㄩˇ' of 論語: the pinyin and the zhuyin have different initials" },
        StatementError { "ReadingTwice", "reading 毛詩|máo shī|ㄇㄠˊ ㄕ", "the reading of 毛詩 is given twice" },
        StatementError { "DynastyFields", "dynasty 春秋", "dynasty needs NUMBER|NAME" },
        StatementError { "DynastyZero", "dynasty 0|春秋", "a dynasty's number must be 1 to 9999" },
        StatementError { "DynastyNumberTwice", "dynasty 3|春秋", "dynasty 春秋: the number or the name is given twice" },
        StatementError { "DynastyNameTwice", "dynasty 4|漢", "dynasty 漢: the number or the name is given twice" },
        StatementError { "DynastyEmptyName", "dynasty 4|", "'' must be 1 to 127 characters" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
