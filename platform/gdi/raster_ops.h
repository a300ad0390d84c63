// The platform's raster operations as bitwise functions of pixel values.
// A ternary operation (ROP3) combines pattern P, source S and destination D;
// its truth table is the byte at bits 16-23 of the code, and bit
// (P << 2 | S << 1 | D) of that byte is the result. A binary operation
// (R2_ code) combines pen P and destination D; code - 1 is its truth table
// and bit (P << 1 | D) the result. Both act on every bit of the values, so
// on colour pixels they act on each channel bit, as the platform does.
#pragma once

#include <cstdint>

namespace plat {

constexpr std::uint8_t Rop3Table(std::uint32_t rop) { return std::uint8_t((rop >> 16) & 0xFF); }

constexpr std::uint32_t ApplyRop3(std::uint8_t table, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (table) {
    case 0xCC:
        return s;
    case 0x33:
        return ~s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0xAA:
        return d;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return ~0u;
    default: {
        std::uint32_t r = 0;
        for (int i = 0; i < 8; ++i) {
            if (table & (1 << i))
                r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
        return r;
    }
    }
}

constexpr bool Rop3UsesSource(std::uint8_t table) { return ((table >> 2) & 0x33) != (table & 0x33); }
constexpr bool Rop3UsesPattern(std::uint8_t table) { return ((table >> 4) & 0x0F) != (table & 0x0F); }
constexpr bool Rop3UsesDestination(std::uint8_t table) { return ((table >> 1) & 0x55) != (table & 0x55); }

constexpr bool IsValidRop2(int code) { return code >= 1 && code <= 16; }

constexpr std::uint32_t ApplyRop2(int code, std::uint32_t pen, std::uint32_t d)
{
    int table = code - 1;
    std::uint32_t r = 0;
    if (table & 1)
        r |= ~pen & ~d;
    if (table & 2)
        r |= ~pen & d;
    if (table & 4)
        r |= pen & ~d;
    if (table & 8)
        r |= pen & d;
    return r;
}

} // namespace plat
