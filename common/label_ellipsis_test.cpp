/*
 * Runs FitWithEllipsis over a table of texts and widths with a made-up measure, so the expected
 * cuts follow from counting and need no font.
 */
#include "common/label_ellipsis.h"

#include <gtest/gtest.h>

namespace {

// Every unit 10 pixels wide (a surrogate pair counts as one character of
// 10 pixels) and the text 12 high.
plat::Size TenPerUnit(std::u16string_view text)
{
    int width = 0;
    // The second half of a pair adds nothing, so a prefix ending inside a pair is already as wide
    // as one holding all of it.
    for (char16_t unit : text)
        width += (unit >= 0xDC00 && unit <= 0xDFFF) ? 0 : 10;
    return { width, 12 };
}

struct FitCase {
    const char* name;
    std::u16string text;
    int width;
    std::u16string shown;
};

TEST(LabelEllipsisTest, TheFirstPrefixTooWideCutsThreeUnitsBeforeIt)
{
    const std::u16string pair = u"\U00020000"; // one character, two units
    // In 100 pixels the prefix of 11 units, 110 wide, is the first too wide, so 11 - 3 = 8 units
    // stay. In 35 pixels it is the prefix of 4, which leaves one.
    const FitCase cases[] = {
        { "fits", u"abcde", 100, u"abcde" },
        { "fits exactly", u"abcdefghij", 100, u"abcdefghij" },
        { "150 pixels in 100", u"abcdefghijklmno", 100, u"abcdefgh\u2026" },
        { "only the last unit is too wide", u"abcdefghijk", 100, u"abcdefgh\u2026" },
        { "the fourth unit is too wide: one unit kept", u"abcdef", 35, u"a\u2026" },
        { "the third unit is too wide: the ellipsis alone", u"abcdef", 25, u"\u2026" },
        { "the second unit is too wide: the ellipsis alone", u"abcdef", 15, u"\u2026" },
        { "not even one unit fits", u"abcdef", 5, u"\u2026" },
        { "no width at all", u"abcdef", 0, u"\u2026" },
        { "empty text", u"", 0, u"" },
        { "a pair is never split", u"ab" + pair + u"cdefgh", 45, u"ab\u2026" },
        { "a whole pair is kept", u"ab" + pair + u"cdefgh", 55, u"ab" + pair + u"\u2026" },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EllipsisFit fit = FitWithEllipsis(c.text, c.width, &TenPerUnit);
        EXPECT_EQ(fit.shown, c.shown);
        // Holds for the empty text too, because its empty prefix is measured.
        EXPECT_EQ(fit.textHeight, 12);
    }
}

} // namespace
