/*
 * Checks the text and name helpers against tables of literal cases, with most weight on the edges:
 * units with leading zeros, cuts that meet a surrogate pair, and numbers just outside the valid
 * ranges. The hex conversion is checked against written-out digits first, since the path test uses
 * it to build its expected values.
 */
#include "controls/catalog/model/catalog_names.h"
#include "controls/catalog/model/catalog_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogText, HexTextTakesFourDigitsPerUnit)
{
    // The explicit length 3 in the third case keeps the leading U+0000, where a null-terminated
    // literal would end.
    struct Case {
        std::u16string text;
        std::u16string hex;
    } cases[] = {
        { u"", u"" },
        // Units below U+1000, the parentheses among them, keep four digits.
        { u"甲(一)", u"753200284e000029" },
        { std::u16string(u"\u0000\uffff,", 3), u"0000ffff002c" },
        // A character outside the basic plane is its two units.
        { u"\U0002000B", u"d840dc0b" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexText(c.text), c.hex);
}

std::u16string Repeat(std::u16string_view unit, size_t times)
{
    std::u16string text;
    for (size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

TEST(CatalogText, PathTextIsCutAfterTwentyFourUnits)
{
    struct Case {
        const char* name;
        std::u16string path;
        std::u16string shown; // before the hex form
    } cases[] = {
        { "21 units", u"初編,經部,周易注疏十三經本,卷二屯蒙需訟", u"初編,經部,周易注疏十三經本,卷二屯蒙需訟" },
        { "24 units", Repeat(u"經", 24), Repeat(u"經", 24) },
        { "25 units", Repeat(u"經", 25), Repeat(u"經", 24) + u"..." },
        { "30 units", u"續編,子部,抱朴子內篇金丹黃白仙藥論仙對俗,卷一暢玄論仙對俗",
          u"續編,子部,抱朴子內篇金丹黃白仙藥論仙對俗,卷一..." },
        // The 24th unit opens a pair: the whole character goes.
        { "pair at the cut", Repeat(u"經", 23) + u"\U0002000B經", Repeat(u"經", 23) + u"..." },
        { "pair before the cut", Repeat(u"經", 22) + u"\U0002000B經", Repeat(u"經", 22) + u"\U0002000B..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildPathText(c.path), HexText(c.shown));
    }
    // 24 kept units and three dots make 27, at four digits each.
    EXPECT_EQ(BuildPathText(Repeat(u"經", 30)).size(), 108u);
}

TEST(CatalogText, CutKeepsWholeCharacters)
{
    // In the last two texts the pair fills the second and third units, so limit 2 falls inside it
    // and keeps one unit, while limit 3 keeps both halves.
    struct Case {
        std::u16string text;
        size_t limit;
        std::u16string cut;
    } cases[] = {
        { u"史記", 127, u"史記" },
        { u"史記", 1, u"史" },
        { u"史記", 0, u"" },
        { u"\U0002000B", 1, u"" },
        { u"\U0002000B", 2, u"\U0002000B" },
        { u"史\U0002000B記", 2, u"史" },
        { u"史\U0002000B記", 3, u"史\U0002000B" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutUnits(c.text, c.limit), c.cut) << c.limit;
}

TEST(CatalogNames, SeriesAndSectionsByNumber)
{
    // The empty first and last entries stand for 0 and 4, so n indexes the table directly.
    const char16_t* series[] = { u"", u"初編", u"續編", u"三編", u"" };
    for (int32_t n = 0; n <= 4; ++n)
        EXPECT_EQ(CatalogSeriesName(n), series[n]) << n;

    const char16_t* sections[] = { u"經部", u"史部", u"子部", u"集部" };
    for (int32_t section = 1; section <= 12; ++section) {
        EXPECT_EQ(CatalogSectionName(section), sections[(section - 1) % 4]) << section;
        EXPECT_EQ(SeriesOfSection(section), (section - 1) / 4 + 1) << section;
    }
    // Without the range check, -3 would reach index -4 % 4 = 0 and return a real name, and
    // INT32_MIN would overflow in the subtraction.
    for (int32_t outside : { INT32_MIN, -3, 0, 13, INT32_MAX }) {
        EXPECT_EQ(CatalogSectionName(outside), u"") << outside;
        EXPECT_EQ(SeriesOfSection(outside), 0) << outside;
    }
}

} // namespace
