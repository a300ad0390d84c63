/*
 * Tries the first and last digit of each range that HexDigitValue accepts and the characters just
 * outside, where a wrong bound would show.
 */
#include "platform/text/hex_digit.h"

#include <gtest/gtest.h>

TEST(HexDigitValueTest, DigitsOfBothCasesAndTheirNeighbours)
{
    struct Case {
        char32_t c;
        int value;
    } const cases[] = {
        { U'0', 0 }, { U'9', 9 }, { U'a', 10 }, { U'f', 15 }, { U'A', 10 }, { U'F', 15 },
        { U'/', -1 }, { U':', -1 }, { U'`', -1 }, { U'g', -1 }, { U'@', -1 }, { U'G', -1 },
        { U'\0', -1 }, { U'\uFF10', -1 }, // a full-width zero is no digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::HexDigitValue(c.c), c.value) << uint32_t(c.c);
}
