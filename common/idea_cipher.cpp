#include "common/idea_cipher.h"

namespace {

uint16_t ReadWord(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void WriteWord(uint8_t* bytes, uint16_t word)
{
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
}

uint16_t Negate(uint16_t x)
{
    return static_cast<uint16_t>(0x10000 - x);
}

} // namespace

uint16_t IdeaMul(uint16_t a, uint16_t b)
{
    uint64_t x = a ? a : 0x10000;
    uint64_t y = b ? b : 0x10000;
    // 65536 reduces to itself and becomes 0 when narrowed.
    return static_cast<uint16_t>(x * y % 0x10001);
}

void CIdeaCipher::Process(const uint8_t* source, uint8_t* destination, size_t length) const
{
    const uint16_t* z = m_subkeys.data();
    size_t whole = length - length % 8;
    for (size_t offset = 0; offset < whole; offset += 8) {
        uint16_t x1 = ReadWord(source + offset);
        uint16_t x2 = ReadWord(source + offset + 2);
        uint16_t x3 = ReadWord(source + offset + 4);
        uint16_t x4 = ReadWord(source + offset + 6);
        for (int round = 0; round < 8; ++round) {
            const uint16_t* k = z + 6 * round;
            x1 = IdeaMul(x1, k[0]);
            x2 = static_cast<uint16_t>(x2 + k[1]);
            x3 = static_cast<uint16_t>(x3 + k[2]);
            x4 = IdeaMul(x4, k[3]);
            uint16_t t0 = IdeaMul(x1 ^ x3, k[4]);
            uint16_t t1 = IdeaMul(static_cast<uint16_t>((x2 ^ x4) + t0), k[5]);
            t0 = static_cast<uint16_t>(t0 + t1);
            x1 ^= t1;
            x4 ^= t0;
            uint16_t oldX2 = x2;
            x2 = x3 ^ t1;
            x3 = oldX2 ^ t0;
        }
        WriteWord(destination + offset, IdeaMul(x1, z[48]));
        WriteWord(destination + offset + 2, static_cast<uint16_t>(x3 + z[49]));
        WriteWord(destination + offset + 4, static_cast<uint16_t>(x2 + z[50]));
        WriteWord(destination + offset + 6, IdeaMul(x4, z[51]));
    }
    if (source != destination) {
        for (size_t i = whole; i < length; ++i)
            destination[i] = source[i];
    }
}

IdeaSchedule CIdeaCipher::InvertSchedule(const IdeaSchedule& z)
{
    IdeaSchedule d {};
    // Decryption round r undoes encryption round 7 - r; its key-mixing
    // subkeys come from the transformation that precedes it in decryption
    // order (the output transformation for round 0).
    d[0] = MulInverse(z[48]);
    d[1] = Negate(z[49]);
    d[2] = Negate(z[50]);
    d[3] = MulInverse(z[51]);
    d[4] = z[46];
    d[5] = z[47];
    for (int r = 1; r < 8; ++r) {
        int e = 6 * (8 - r);
        // The additive subkeys change places: every middle round swaps the
        // two inner words, which the output transformation does not.
        d[6 * r] = MulInverse(z[e]);
        d[6 * r + 1] = Negate(z[e + 2]);
        d[6 * r + 2] = Negate(z[e + 1]);
        d[6 * r + 3] = MulInverse(z[e + 3]);
        d[6 * r + 4] = z[e - 2];
        d[6 * r + 5] = z[e - 1];
    }
    d[48] = MulInverse(z[0]);
    d[49] = Negate(z[1]);
    d[50] = Negate(z[2]);
    d[51] = MulInverse(z[3]);
    return d;
}

uint16_t CIdeaCipher::MulInverse(uint16_t x)
{
    // Extended Euclid on (65537, x'), x' = x with 0 read as 65536. 65537 is
    // prime, so every x' has an inverse.
    int64_t value = x ? x : 0x10000;
    int64_t r0 = 0x10001, r1 = value;
    int64_t t0 = 0, t1 = 1;
    while (r1 != 0) {
        int64_t q = r0 / r1;
        int64_t r2 = r0 - q * r1;
        r0 = r1;
        r1 = r2;
        int64_t t2 = t0 - q * t1;
        t0 = t1;
        t1 = t2;
    }
    int64_t inverse = t0 % 0x10001;
    if (inverse < 0)
        inverse += 0x10001;
    return static_cast<uint16_t>(inverse); // 65536 becomes 0
}

void CIdeaCipher::DumpSubkeys(std::FILE* out) const
{
    for (size_t i = 0; i < m_subkeys.size(); ++i) {
        std::fprintf(out, "%7d ", m_subkeys[i]);
        if (i % 6 == 5 || i + 1 == m_subkeys.size())
            std::fputc('\n', out);
    }
}
