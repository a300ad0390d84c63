#include "platform/text/ascii_case.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
    const char* a;
    const char* b;
    int expected_sign;
};

TEST(AsciiCase, ComparesLettersIgnoringCaseAndEverythingElseAsIs)
{
    const CompareCase cases[] = {
        {"RootPath", "rootpath", 0},
        {"ROOTPATH", "RootPath", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "AB", 1},
        {"", "", 0},
        {"[", "a", -1},          // '[' lies between 'Z' and 'a': no folding for it
        {"\xC3\x84", "\xC3\xA4", -1}, // non-ASCII letters (UTF-8 Ä, ä) are not folded
        {"z", "\xC3\xA4", -1},   // bytes above 0x7F order after ASCII
    };
    for (const CompareCase& c : cases) {
        int result = plat::CompareAsciiNoCase(c.a, c.b);
        int sign = (result > 0) - (result < 0);
        EXPECT_EQ(sign, c.expected_sign) << c.a << " vs " << c.b;
    }
}

TEST(AsciiCase, FoldsUtf16UnitsOnlyInTheAsciiRange)
{
    EXPECT_EQ(plat::AsciiLowered(u"QVRO Server"), u"qvro server");
    EXPECT_TRUE(plat::EqualsAsciiNoCase(u"Database", u"DATABASE"));
    // Fullwidth Latin capital A (U+FF21) stays distinct from its small form.
    EXPECT_FALSE(plat::EqualsAsciiNoCase(u"\uFF21", u"\uFF41"));
    // Units above 0x7FFF compare above ASCII, not as negative numbers.
    EXPECT_GT(plat::CompareAsciiNoCase(u"\u9AD8", u"a"), 0);
}

} // namespace
