/*
 * Checks that the registry form survives a round trip and that near misses of it are refused by
 * the narrow parser.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, ReadsAndWritesTheRegistryForm)
{
    // Mixed letter case going in shows that reading ignores case, while the text written below is
    // all upper case.
    auto guid = plat::Guid::Parse(u"{8856f961-340A-11D0-a96b-00C04FD705A2}");
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->data1, 0x8856F961u);
    EXPECT_EQ(guid->data2, 0x340A);
    EXPECT_EQ(guid->data3, 0x11D0);
    EXPECT_EQ(guid->data4[0], 0xA9);
    EXPECT_EQ(guid->data4[7], 0xA2);
    EXPECT_EQ(guid->ToString(), u"{8856F961-340A-11D0-A96B-00C04FD705A2}");
    EXPECT_EQ(plat::Guid::Parse("{8856F961-340A-11D0-A96B-00C04FD705A2}"), guid);
}

TEST(Guid, RejectsMalformedText)
{
    const char* cases[] = {
        "",
        "8856F961-340A-11D0-A96B-00C04FD705A2",   // no braces
        "{8856F961-340A-11D0-A96B-00C04FD705A}",  // one digit short
        "{8856F961-340A-11D0-A96B-00C04FD705A2 }",
        "{8856F961_340A-11D0-A96B-00C04FD705A2}", // wrong separator
        "{8856F96G-340A-11D0-A96B-00C04FD705A2}", // not a hex digit
        "{8856F961-340A-11D0-A96B-00C04FD705\xC3\xA4}",
    };
    // The last entry has the right length of 38 bytes; its two non-ASCII bytes get it refused.
    for (const char* text : cases)
        EXPECT_FALSE(plat::Guid::Parse(text)) << text;
    EXPECT_TRUE(plat::GuidFromLiteral("nonsense").IsNull());
}

} // namespace
