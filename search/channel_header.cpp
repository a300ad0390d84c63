/*
 * Converts the header to and from its wire bytes by walking one shared table of members, so both
 * directions keep the same order.
 */
#include "search/channel_header.h"

#include "common/little_endian.h"

namespace {

// The position in this table fixes the place on the wire: entry i starts at byte 4 x i, so p6
// occupies bytes 24 to 27.
constexpr int32_t ChannelHeader::*kFields[] = {
    &ChannelHeader::type, &ChannelHeader::p1, &ChannelHeader::p2, &ChannelHeader::p3,
    &ChannelHeader::p4,   &ChannelHeader::p5, &ChannelHeader::p6,
};

} // namespace

std::array<uint8_t, kChannelHeaderBytes> EncodeChannelHeader(const ChannelHeader& header)
{
    // Left uninitialised because the seven 4-byte stores fill all 28 bytes.
    std::array<uint8_t, kChannelHeaderBytes> bytes;
    for (size_t i = 0; i < std::size(kFields); ++i)
        StoreLe32(bytes.data() + 4 * i, static_cast<uint32_t>(header.*kFields[i]));
    return bytes;
}

ChannelHeader DecodeChannelHeader(std::span<const uint8_t, kChannelHeaderBytes> bytes)
{
    ChannelHeader header;
    for (size_t i = 0; i < std::size(kFields); ++i)
        header.*kFields[i] = static_cast<int32_t>(LoadLe32(bytes.data() + 4 * i));
    return header;
}
