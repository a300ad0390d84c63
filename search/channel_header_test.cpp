/*
 * Pins the wire layout of the channel header in both directions: one header is encoded, compared
 * byte by byte, and decoded back to an equal header.
 */
#include "search/channel_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ChannelHeaderTest, FieldsTravelInOrderLittleEndian)
{
    // 131073 is 0x00020001, so two of its bytes would expose a swapped order.
    ChannelHeader header { 0x6002, 0, 0x01020304, -2, 0x7FFFFFFF, static_cast<int32_t>(0x80000000), 131073 };
    std::array<uint8_t, kChannelHeaderBytes> bytes = EncodeChannelHeader(header);
    const std::vector<uint8_t> expected = {
        0x02, 0x60, 0x00, 0x00, // type
        0x00, 0x00, 0x00, 0x00, // p1
        0x04, 0x03, 0x02, 0x01, // p2
        0xFE, 0xFF, 0xFF, 0xFF, // p3
        0xFF, 0xFF, 0xFF, 0x7F, // p4
        0x00, 0x00, 0x00, 0x80, // p5
        0x01, 0x00, 0x02, 0x00, // p6
    };
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(DecodeChannelHeader(bytes), header);
}

} // namespace
