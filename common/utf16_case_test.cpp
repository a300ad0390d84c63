#include "common/utf16_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16CaseTest, EqualIgnoringCaseAcrossScripts)
{
    struct Case {
        std::u16string a;
        std::u16string b;
    } cases[] = {
        { u"Zhang", u"zHANG" },
        { u"LÜ", u"lü" },                 // pinyin with ü, precomposed
        { u"Ǘ", u"ǘ" },                    // ü with tone mark: U+01D7 and U+01D8
        { u"NǙ", u"nǚ" },                 // U+01D9 and U+01DA
        { u"ÀÉÎÕ", u"àéîõ" },
        { u"ΑΒΓ", u"αβγ" },               // Greek
        { u"ЖУК", u"жук" },               // Cyrillic
        { u"ＡＢＣ", u"ａｂｃ" },          // fullwidth Latin
        { u"\U00010400", u"\U00010428" }, // Deseret, outside the BMP
        { u"", u"" },
        { u"張三", u"張三" },              // no case at all
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(EqualsNoCase(c.a, c.b));
        EXPECT_TRUE(EqualsNoCase(c.b, c.a));
    }
}

TEST(Utf16CaseTest, DifferentTextsStayDifferent)
{
    struct Case {
        std::u16string a;
        std::u16string b;
    } cases[] = {
        { u"lu", u"lü" },                 // the diaeresis is not case
        { u"lü", u"lǖ" },                 // nor is the tone mark
        { u"zhang", u"zhan" },
        { u"", u"a" },
        { u"\xD800", u"\xD801" },         // unpaired surrogates compare as they are
        { u"\U00010400", u"\U00010401" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(EqualsNoCase(c.a, c.b));
        EXPECT_EQ(CompareNoCase(c.a, c.b), -CompareNoCase(c.b, c.a));
    }
}

TEST(Utf16CaseTest, OrdersByLowerCaseCodePoints)
{
    // In plain order 'B' < 'a' and 'C' < 'b'.
    EXPECT_LT(CompareNoCase(u"apple", u"BANANA"), 0);
    EXPECT_LT(CompareNoCase(u"b", u"C"), 0);
    EXPECT_LT(CompareNoCase(u"zhan", u"ZHANG"), 0);    // a prefix comes first
    // A supplementary point sorts above every BMP point, as a code point.
    EXPECT_GT(CompareNoCase(u"\U00010428", u"\uFFFD"), 0);
    EXPECT_EQ(SimpleLowerCase(U'İ'), U'i');            // simple mapping: one point
    EXPECT_EQ(SimpleLowerCase(0x110000), 0x110000u);
}

} // namespace
