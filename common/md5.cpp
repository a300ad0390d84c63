/*
 * Computes an MD5 digest from a message fed in pieces. Md5Init comes first, then Md5Update as
 * often as needed, then Md5Final. The context carries the chaining words, the bit count and the
 * unfinished block between calls; Md5Update hands each full block to Md5Transform, and Md5Final
 * sends its padding through Md5Update as well. Since the context is zeroed at the end, it needs
 * Md5Init before it is used again.
 */
#include "common/md5.h"
#include "common/little_endian.h"

#include <bit>
#include <cstring>

namespace {

// floor(|sin(i + 1)| x 2^32)
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Shift amounts of the four steps of each round.
constexpr int kShifts[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

} // namespace

void Md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.count[0] = 0;
    context.count[1] = 0;
}

void Md5Update(Md5Context& context, const uint8_t* data, uint32_t length)
{
    // The fill of the buffer follows from the bit count: after 70 bytes, 560 >> 3 is 70 and 70 &
    // 63 is 6.
    uint32_t index = (context.count[0] >> 3) & 0x3F;
    uint32_t bitsLow = length << 3;
    context.count[0] += bitsLow;
    // An unsigned sum smaller than what was added has wrapped, so a carry is due.
    if (context.count[0] < bitsLow)
        ++context.count[1];
    // These are the three top bits that length << 3 pushed out.
    context.count[1] += length >> 29;

    uint32_t free = 64 - index;
    uint32_t i = 0;
    // With 60 bytes waiting and 70 new ones, 4 complete the buffer, 64 are transformed straight
    // from `data` and 2 are kept. Comparing length - i cannot overflow, as i + 64 could.
    if (length >= free) {
        std::memcpy(context.buffer + index, data, free);
        Md5Transform(context.state, context.buffer);
        for (i = free; length - i >= 64; i += 64)
            Md5Transform(context.state, data + i);
        index = 0;
    }
    if (length > i)
        std::memcpy(context.buffer + index, data + i, length - i);
}

void Md5Final(uint8_t digest[16], Md5Context& context)
{
    uint8_t bits[8];
    // The count is saved before padding, because Md5Update adds the padding to it.
    StoreLe32(bits, context.count[0]);
    StoreLe32(bits + 4, context.count[1]);

    // 0x80, then zeros up to 56 bytes modulo 64, then the bit count.
    static const uint8_t kPadding[64] = { 0x80 };
    uint32_t index = (context.count[0] >> 3) & 0x3F;
    // Gives 1 to 64 bytes, so the 0x80 is always written: 55 waiting bytes get 1, 56 get 64.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    Md5Update(context, kPadding, padLength);
    Md5Update(context, bits, 8);

    for (int w = 0; w < 4; ++w)
        StoreLe32(digest + 4 * w, context.state[w]);
    std::memset(&context, 0, sizeof context);
}

void Md5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe32(block + 4 * i);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        int round = step / 16;
        uint32_t f;
        int k;
        // Every round uses each block word once, since 5, 3 and 7 are odd; the second round begins
        // with words 1, 6, 11.
        switch (round) {
        case 0: f = (b & c) | (~b & d); k = step; break;
        case 1: f = (b & d) | (c & ~d); k = (5 * step + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * step + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * step) % 16; break;
        }
        uint32_t next = b + std::rotl(a + f + x[k] + kT[step], kShifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state chains the blocks; without it the 64 steps could be run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Digest(const uint8_t* data, uint32_t length, uint8_t digest[16])
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, data, length);
    Md5Final(digest, context);
}
