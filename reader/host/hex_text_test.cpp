/*
 * Checks the decoder against a table of inputs, then against a capacity of zero and a null buffer.
 * The table test decodes into a buffer that is longer than the capacity it reports and prefilled
 * with a marker, so it can tell cleared units from untouched ones.
 */
#include "reader/host/hex_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HexCase {
    const char* what;
    std::string_view hex;
    int32_t capacity;
    // The out-of-range rows follow the decoder's arithmetic: "GHIJ" gives 70195, kept as 4659
    // (0x1233), and "zzzz" gives 152915, kept as 21843 (0x5553).
    std::u16string expected;
};

TEST(DecodeHexText, GroupsOfFourDigitsBecomeUnits)
{
    const HexCase cases[] = {
        {"two groups", "00410042", 16, u"AB"},
        {"a digit past the last group is ignored", "004100421", 16, u"AB"},
        {"three digits alone are ignored", "004", 16, u""},
        {"a blank inside a group is skipped", " 4e0", 16, u"\u04E0"},
        {"other characters are skipped too", "00-41", 16, u"\u0004"},
        {"bytes outside ASCII are skipped", "\xE4\xB8\xAD" "7", 16, u"\u0007"},
        {"capital and small digits", "4E2D6587", 16, u"中文"},
        {"small letters", "4e2d6587", 16, u"中文"},
        {"letters past F count 16 to 35", "GHIJ", 16, std::u16string(1, char16_t(((16 * 16 + 17) * 16 + 18) * 16 + 19))},
        {"the value keeps 16 bits", "zzzz", 16, std::u16string(1, char16_t(35 * 4369 & 0xFFFF))},
        {"empty input", "", 16, u""},
        {"cut at the capacity less one", "0041004200430044", 3, u"AB"},
        {"capacity 1 holds the terminator only", "0041", 1, u""},
        {"a surrogate pair decodes unit by unit", "D842DFB7", 16, u"\U00020BB7"},
    };
    for (const HexCase& c : cases) {
        std::vector<char16_t> buffer(size_t(c.capacity) + 4, u'x');
        DecodeHexText(c.hex, buffer.data(), c.capacity);
        EXPECT_EQ(std::u16string(buffer.data()), c.expected) << c.what;
        // Building a string from the pointer stops at the first zero, so units behind the
        // terminator have to be looked at one by one.
        for (int32_t i = int32_t(c.expected.size()); i < c.capacity; ++i)
            EXPECT_EQ(buffer[size_t(i)], u'\0') << c.what << ": the whole buffer is cleared, unit " << i;
        for (size_t i = size_t(c.capacity); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], u'x') << c.what << ": nothing past the capacity, unit " << i;
    }
}

TEST(DecodeHexText, NoCapacityWritesNothing)
{
    char16_t unit = u'x';
    DecodeHexText("0041", &unit, 0);
    EXPECT_EQ(unit, u'x');
    // No value to compare here: the check is that the call returns without touching the null
    // pointer.
    DecodeHexText("0041", nullptr, 4);
}

} // namespace
