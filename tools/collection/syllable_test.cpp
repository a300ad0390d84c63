/*
 * Checks how pinyin and zhuyin syllables are split into initial, final and tone, under which keys
 * they are filed, and when the two spellings share an initial. Both parsers run through the same
 * table-driven helper, which feeds each parsed syllable on to LookupKeysOf. Texts that are no
 * syllable must give an empty result from the parser.
 */
#include "tools/collection/syllable.h"

#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

namespace {

std::string Narrow(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

struct SyllableCase {
    std::u16string_view text;
    std::u16string_view initial;
    std::u16string_view final;
    int tone;
    std::u16string_view sheng; // the keys it is filed under
    std::u16string_view yun;
};

// The array is taken by reference so that its length is deduced, and the parser as a function
// pointer so that one helper serves both spellings.
template <size_t N>
void ExpectSplits(std::optional<Syllable> (*parse)(std::u16string_view), const SyllableCase (&cases)[N])
{
    for (const SyllableCase& c : cases) {
        std::optional<Syllable> s = parse(c.text);
        // This must be fatal, because the lines below dereference the result; it leaves the
        // helper, so later cases of the table are not run.
        ASSERT_TRUE(s) << Narrow(c.text);
        EXPECT_EQ(s->initial, c.initial) << Narrow(c.text);
        EXPECT_EQ(s->final, c.final) << Narrow(c.text);
        EXPECT_EQ(s->tone, c.tone) << Narrow(c.text);
        SyllableKeys keys = LookupKeysOf(*s);
        EXPECT_EQ(keys.sheng, c.sheng) << Narrow(c.text);
        EXPECT_EQ(keys.yun, c.yun) << Narrow(c.text);
    }
}

TEST(PinyinSyllable, SplitsIntoInitialFinalAndTone)
{
    // For "zhōng" the marked vowel becomes a plain o with tone 1, "zh" is taken before "z" can
    // match, and "ong" remains as the final. "xué" keeps the spelling "ue", while "nüè" keeps
    // "üe".
    const SyllableCase cases[] = {
        { u"lún", u"l", u"un", 2, u"l", u"un" },
        { u"zhōng", u"zh", u"ong", 1, u"zh", u"ong" },
        { u"shǐ", u"sh", u"i", 3, u"sh", u"i" },
        { u"sī", u"s", u"i", 1, u"s", u"i" },
        { u"chén", u"ch", u"en", 2, u"ch", u"en" },
        { u"lǚ", u"l", u"ü", 3, u"l", u"ü" },
        { u"nüè", u"n", u"üe", 4, u"n", u"üe" },
        { u"lü", u"l", u"ü", 5, u"l", u"ü" },
        { u"xué", u"x", u"ue", 2, u"x", u"ue" },
        { u"zhuāng", u"zh", u"uang", 1, u"zh", u"uang" },
        { u"wú", u"w", u"u", 2, u"w", u"u" },
        { u"yōng", u"y", u"ong", 1, u"y", u"ong" },
        { u"de", u"d", u"e", 5, u"d", u"e" },
        // Without an initial: filed under the first letter.
        { u"ài", u"", u"ai", 4, u"a", u"ai" },
        { u"ér", u"", u"er", 2, u"e", u"er" },
        { u"ōu", u"", u"ou", 1, u"o", u"ou" },
    };
    ExpectSplits(ParsePinyinSyllable, cases);
}

TEST(PinyinSyllable, RefusesWhatIsNoSyllable)
{
    // "lǘè" has two tone marks, "zh" leaves no final, and "ng" splits into n and "g", which is not
    // a final.
    for (std::u16string_view text : { u"", u"Lún", u"lun2", u"lǘè", u"lúnn", u"zh", u"ng", u"bx", u"lún yǔ", u"論" })
        EXPECT_FALSE(ParsePinyinSyllable(text)) << Narrow(text);
}

TEST(ZhuyinSyllable, SplitsIntoInitialFinalAndTone)
{
    // The tone comes from the last character: ˊ gives 2, ˙ gives 5 and no mark gives 1. A medial
    // is kept as part of the final, as in ㄨㄣ.
    const SyllableCase cases[] = {
        { u"ㄌㄨㄣˊ", u"ㄌ", u"ㄨㄣ", 2, u"ㄌ", u"ㄨㄣ" },
        { u"ㄓㄨㄥ", u"ㄓ", u"ㄨㄥ", 1, u"ㄓ", u"ㄨㄥ" },
        { u"ㄌㄩˇ", u"ㄌ", u"ㄩ", 3, u"ㄌ", u"ㄩ" },
        { u"ㄒㄩㄝˊ", u"ㄒ", u"ㄩㄝ", 2, u"ㄒ", u"ㄩㄝ" },
        { u"ㄉㄜ˙", u"ㄉ", u"ㄜ", 5, u"ㄉ", u"ㄜ" },
        { u"ㄇㄠˋ", u"ㄇ", u"ㄠ", 4, u"ㄇ", u"ㄠ" },
        // An initial standing alone is its own final.
        { u"ㄕˇ", u"ㄕ", u"", 3, u"ㄕ", u"ㄕ" },
        { u"ㄙ", u"ㄙ", u"", 1, u"ㄙ", u"ㄙ" },
        // Without an initial: filed under the first symbol.
        { u"ㄨˊ", u"", u"ㄨ", 2, u"ㄨ", u"ㄨ" },
        { u"ㄩㄥ", u"", u"ㄩㄥ", 1, u"ㄩ", u"ㄩㄥ" },
        { u"ㄞˋ", u"", u"ㄞ", 4, u"ㄞ", u"ㄞ" },
    };
    ExpectSplits(ParseZhuyinSyllable, cases);
}

TEST(ZhuyinSyllable, RefusesWhatIsNoSyllable)
{
    // Empty, a tone mark alone, an initial that needs a final, two initials,
    // a final before a medial, two finals, a mark before the syllable,
    // pinyin.
    for (std::u16string_view text : { u"", u"ˊ", u"ㄌ", u"ㄌㄌㄨ", u"ㄌㄣㄨ", u"ㄌㄚㄣ", u"ˊㄌㄨ", u"lun" })
        EXPECT_FALSE(ParseZhuyinSyllable(text)) << Narrow(text);
}

TEST(Syllables, AgreeOnTheirInitial)
{
    struct Case {
        std::u16string_view pinyin;
        std::u16string_view zhuyin;
        bool same;
    } cases[] = {
        { u"lún", u"ㄌㄨㄣˊ", true },  { u"zhōng", u"ㄓㄨㄥ", true }, { u"shǐ", u"ㄕˇ", true },
        { u"sī", u"ㄙ", true },        { u"qiān", u"ㄑㄧㄢ", true },  { u"wú", u"ㄨˊ", true },
        { u"yǔ", u"ㄩˇ", true },       { u"ài", u"ㄞˋ", true },       { u"rén", u"ㄖㄣˊ", true },
        { u"sī", u"ㄕ", false },       { u"zhōng", u"ㄗㄨㄥ", false }, { u"wú", u"ㄇㄨˊ", false },
        { u"lún", u"ㄨㄣˊ", false },   { u"jì", u"ㄑㄧˋ", false },
    };
    // Only the initials are compared. Pinyin w has no zhuyin counterpart, so "wú" agrees with ㄨˊ,
    // whose initial is empty, but not with ㄇㄨˊ.
    for (const Case& c : cases) {
        std::optional<Syllable> p = ParsePinyinSyllable(c.pinyin);
        std::optional<Syllable> z = ParseZhuyinSyllable(c.zhuyin);
        ASSERT_TRUE(p && z);
        EXPECT_EQ(SameInitial(*p, *z), c.same) << Narrow(c.pinyin);
    }
}

} // namespace
