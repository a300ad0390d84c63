// Two-dimensional decoding of one strip of a bilevel image coded by ITU-T T.6
// (Group 4). White pixels are written as 1 bits, black pixels as 0 bits,
// most significant bit leftmost.
#pragma once

#include <cstddef>
#include <cstdint>

struct Group4Strip {
    const uint8_t* data = nullptr; // the coded bits of the strip
    size_t size = 0;               // bytes available from data on
    bool lsbFirst = false;         // bits taken from the least significant bit of each byte first
};

// Decodes up to `rows` rows of `width` pixels into `out`, one row of
// ceil(width / 8) bytes every `stride` bytes. The first row is coded against an
// all-white reference line. Decoding stops at the first code that is not a
// valid one (an unknown run code, a change outside the row, more changes than
// the row can hold) or when the coded bits run out; rows decoded up to then
// are kept, the others are left untouched. Returns the number of rows written.
int DecodeGroup4Strip(const Group4Strip& strip, int width, int rows, uint8_t* out, size_t stride);
