#include "search/page_id_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>

namespace {

std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

struct ParseCase {
    std::string text;
    int pageNumber;
};

const ParseCase kParseCases[] = {
    { "0000012a", 48 },
    { "0000012b", 49 },
    { "0000012f", 50 },
    { "0000000a", 0 },
    { "9999999f", 39999998 },
    { "0000012", 0 },          // seven characters: side code 3 has no letter
    { "0000012c", 0 },         // not a side letter
    { "0000012A", 0 },         // upper case fails
    { "0000012F", 0 },
    { "", 0 },
    { "0000012ab", 48 },       // only the first eight characters count
    { "0000012axyz", 48 },
    { std::string("000\0" "012a", 8), 0 }, // a NUL ends the text early
    { "00012xxa", 48 },        // conversion stops at the first non-digit
    { "     12b", 49 },        // leading white space is skipped
    { "\t    12f", 50 },
    { "+000012a", 48 },        // an optional sign
    { "-000012a", 0 },         // a negative result is no page
    { "-000000b", 1 },         // minus zero stays 1
    { "xxxxxxxb", 1 },         // no digits: sheet 0
    { " - 12xxb", 1 },         // a sign not followed by digits converts to 0
};

TEST(PageIdCodecTest, ParsesBothWidths)
{
    CPageIdCodec codec;
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(codec.Parse(c.text), c.pageNumber) << '"' << c.text << '"';
        EXPECT_EQ(codec.ParseW(Widen(c.text)), c.pageNumber) << '"' << c.text << '"';
    }
}

TEST(PageIdCodecTest, ParseReadsNoFurtherThanTheTextEnds)
{
    // A seven-character view of a longer buffer must not see the eighth byte.
    CPageIdCodec codec;
    const char buffer[] = "0000012a";
    EXPECT_EQ(codec.Parse(std::string_view(buffer, 7)), 0);
    EXPECT_EQ(codec.Parse(std::string_view(buffer, 8)), 48);
}

struct FormatCase {
    int pageNumber;
    const char* text;
    int result;
};

const FormatCase kFormatCases[] = {
    { 48, "0000012a", 1 },
    { 49, "0000012b", 1 },
    { 50, "0000012f", 1 },
    { 51, "0000012", 1 },
    { 0, "0000000a", 1 },
    { 39999998, "9999999f", 1 },
    { 39999999, "9999999", 1 },
    { 40000000, "", 0 },
    { 40000001, "", 0 },
    { INT_MAX, "", 0 },
    { -1, "", 0 },
    { -4, "", 0 },
    { INT_MIN, "", 0 },
};

TEST(PageIdCodecTest, FormatsBothWidthsWithinNineCharacters)
{
    CPageIdCodec codec;
    for (const FormatCase& c : kFormatCases) {
        // Guard characters after the nine of the buffer must stay untouched.
        char narrow[16];
        std::memset(narrow, '#', sizeof narrow);
        EXPECT_EQ(codec.Format(c.pageNumber, narrow), c.result) << c.pageNumber;
        EXPECT_STREQ(narrow, c.text) << c.pageNumber;
        for (int i = CPageIdCodec::kBufferSize; i < 16; ++i)
            EXPECT_EQ(narrow[i], '#') << c.pageNumber;

        char16_t wide[16];
        std::fill(std::begin(wide), std::end(wide), u'#');
        EXPECT_EQ(codec.FormatW(c.pageNumber, wide), c.result) << c.pageNumber;
        EXPECT_EQ(std::u16string(wide), Widen(c.text)) << c.pageNumber;
        for (int i = CPageIdCodec::kBufferSize; i < 16; ++i)
            EXPECT_EQ(wide[i], u'#') << c.pageNumber;
    }
}

TEST(PageIdCodecTest, FormatThenParseKeepsSidesZeroToTwo)
{
    CPageIdCodec codec;
    std::mt19937 random(2105);
    std::uniform_int_distribution<int> pages(0, CPageIdCodec::kPageNumberLimit - 1);
    for (int n = 0; n < 2000; ++n) {
        int pageNumber = n < 8 ? n : pages(random);
        char narrow[CPageIdCodec::kBufferSize];
        char16_t wide[CPageIdCodec::kBufferSize];
        ASSERT_EQ(codec.Format(pageNumber, narrow), 1);
        ASSERT_EQ(codec.FormatW(pageNumber, wide), 1);
        // Side code 3 has no letter and parses to no page.
        int expected = (pageNumber & 3) == 3 ? 0 : pageNumber;
        EXPECT_EQ(codec.Parse(narrow), expected) << narrow;
        EXPECT_EQ(codec.ParseW(wide), expected) << narrow;
    }
}

} // namespace
