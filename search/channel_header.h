// The fixed 28-byte header that opens every message between the search
// client and the search server: the message kind and six parameters, each a
// signed 32-bit integer stored little-endian, in this order. In every reply
// p1 is the status (0 success).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kChannelHeaderBytes = 28;

struct ChannelHeader {
    int32_t type = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    int32_t p4 = 0;
    int32_t p5 = 0;
    int32_t p6 = 0;

    bool operator==(const ChannelHeader&) const = default;
};

// The header's wire form, field by field.
std::array<uint8_t, kChannelHeaderBytes> EncodeChannelHeader(const ChannelHeader& header);
ChannelHeader DecodeChannelHeader(std::span<const uint8_t, kChannelHeaderBytes> bytes);
