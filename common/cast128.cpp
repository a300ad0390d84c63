#include "common/cast128.h"
#include "common/cast128_sboxes.h"
#include "common/little_endian.h"

#include <bit>
#include <cstring>

namespace {

const auto& S1 = kCast128SBoxes[0];
const auto& S2 = kCast128SBoxes[1];
const auto& S3 = kCast128SBoxes[2];
const auto& S4 = kCast128SBoxes[3];
const auto& S5 = kCast128SBoxes[4];
const auto& S6 = kCast128SBoxes[5];
const auto& S7 = kCast128SBoxes[6];
const auto& S8 = kCast128SBoxes[7];

// Byte i (0 = most significant of word 0) of a 16-byte state held as four
// words: the x0..xF and z0..zF of the published key schedule.
struct State {
    uint32_t w[4];
    uint32_t operator[](int i) const { return (w[i >> 2] >> (24 - 8 * (i & 3))) & 0xFF; }
};

// The published schedule's two half-steps: z from x, and x from z.
void ZFromX(State& z, const State& x)
{
    z.w[0] = x.w[0] ^ S5[x[0xD]] ^ S6[x[0xF]] ^ S7[x[0xC]] ^ S8[x[0xE]] ^ S7[x[0x8]];
    z.w[1] = x.w[2] ^ S5[z[0x0]] ^ S6[z[0x2]] ^ S7[z[0x1]] ^ S8[z[0x3]] ^ S8[x[0xA]];
    z.w[2] = x.w[3] ^ S5[z[0x7]] ^ S6[z[0x6]] ^ S7[z[0x5]] ^ S8[z[0x4]] ^ S5[x[0x9]];
    z.w[3] = x.w[1] ^ S5[z[0xA]] ^ S6[z[0x9]] ^ S7[z[0xB]] ^ S8[z[0x8]] ^ S6[x[0xB]];
}

void XFromZ(State& x, const State& z)
{
    x.w[0] = z.w[2] ^ S5[z[0x5]] ^ S6[z[0x7]] ^ S7[z[0x4]] ^ S8[z[0x6]] ^ S7[z[0x0]];
    x.w[1] = z.w[0] ^ S5[x[0x0]] ^ S6[x[0x2]] ^ S7[x[0x1]] ^ S8[x[0x3]] ^ S8[z[0x2]];
    x.w[2] = z.w[1] ^ S5[x[0x7]] ^ S6[x[0x6]] ^ S7[x[0x5]] ^ S8[x[0x4]] ^ S5[z[0x1]];
    x.w[3] = z.w[3] ^ S5[x[0xA]] ^ S6[x[0x9]] ^ S7[x[0xB]] ^ S8[x[0x8]] ^ S6[z[0x3]];
}

// Four subkeys from a state, in the four byte selections of the published
// schedule: each sixteen subkeys take their first and third four from z and
// their second and fourth four from x.
void FirstSubkeys(uint32_t* k, const State& s)
{
    k[0] = S5[s[0x8]] ^ S6[s[0x9]] ^ S7[s[0x7]] ^ S8[s[0x6]] ^ S5[s[0x2]];
    k[1] = S5[s[0xA]] ^ S6[s[0xB]] ^ S7[s[0x5]] ^ S8[s[0x4]] ^ S6[s[0x6]];
    k[2] = S5[s[0xC]] ^ S6[s[0xD]] ^ S7[s[0x3]] ^ S8[s[0x2]] ^ S7[s[0x9]];
    k[3] = S5[s[0xE]] ^ S6[s[0xF]] ^ S7[s[0x1]] ^ S8[s[0x0]] ^ S8[s[0xC]];
}

void SecondSubkeys(uint32_t* k, const State& s)
{
    k[0] = S5[s[0x3]] ^ S6[s[0x2]] ^ S7[s[0xC]] ^ S8[s[0xD]] ^ S5[s[0x8]];
    k[1] = S5[s[0x1]] ^ S6[s[0x0]] ^ S7[s[0xE]] ^ S8[s[0xF]] ^ S6[s[0xD]];
    k[2] = S5[s[0x7]] ^ S6[s[0x6]] ^ S7[s[0x8]] ^ S8[s[0x9]] ^ S7[s[0x3]];
    k[3] = S5[s[0x5]] ^ S6[s[0x4]] ^ S7[s[0xA]] ^ S8[s[0xB]] ^ S8[s[0x7]];
}

void ThirdSubkeys(uint32_t* k, const State& s)
{
    k[0] = S5[s[0x3]] ^ S6[s[0x2]] ^ S7[s[0xC]] ^ S8[s[0xD]] ^ S5[s[0x9]];
    k[1] = S5[s[0x1]] ^ S6[s[0x0]] ^ S7[s[0xE]] ^ S8[s[0xF]] ^ S6[s[0xC]];
    k[2] = S5[s[0x7]] ^ S6[s[0x6]] ^ S7[s[0x8]] ^ S8[s[0x9]] ^ S7[s[0x2]];
    k[3] = S5[s[0x5]] ^ S6[s[0x4]] ^ S7[s[0xA]] ^ S8[s[0xB]] ^ S8[s[0x6]];
}

void FourthSubkeys(uint32_t* k, const State& s)
{
    k[0] = S5[s[0x8]] ^ S6[s[0x9]] ^ S7[s[0x7]] ^ S8[s[0x6]] ^ S5[s[0x3]];
    k[1] = S5[s[0xA]] ^ S6[s[0xB]] ^ S7[s[0x5]] ^ S8[s[0x4]] ^ S6[s[0x7]];
    k[2] = S5[s[0xC]] ^ S6[s[0xD]] ^ S7[s[0x3]] ^ S8[s[0x2]] ^ S7[s[0x8]];
    k[3] = S5[s[0xE]] ^ S6[s[0xF]] ^ S7[s[0x1]] ^ S8[s[0x0]] ^ S8[s[0xD]];
}

// Sixteen subkeys from x; x is left as the schedule leaves it.
void SixteenSubkeys(uint32_t* k, State& x)
{
    State z;
    ZFromX(z, x);
    FirstSubkeys(k, z);
    XFromZ(x, z);
    SecondSubkeys(k + 4, x);
    ZFromX(z, x);
    ThirdSubkeys(k + 8, z);
    XFromZ(x, z);
    FourthSubkeys(k + 12, x);
}

uint32_t F1(uint32_t d, uint32_t km, uint32_t kr)
{
    uint32_t i = std::rotl(km + d, static_cast<int>(kr & 31));
    return ((S1[i >> 24] ^ S2[(i >> 16) & 0xFF]) - S3[(i >> 8) & 0xFF]) + S4[i & 0xFF];
}

uint32_t F2(uint32_t d, uint32_t km, uint32_t kr)
{
    uint32_t i = std::rotl(km ^ d, static_cast<int>(kr & 31));
    return ((S1[i >> 24] - S2[(i >> 16) & 0xFF]) + S3[(i >> 8) & 0xFF]) ^ S4[i & 0xFF];
}

uint32_t F3(uint32_t d, uint32_t km, uint32_t kr)
{
    uint32_t i = std::rotl(km - d, static_cast<int>(kr & 31));
    return ((S1[i >> 24] + S2[(i >> 16) & 0xFF]) ^ S3[(i >> 8) & 0xFF]) - S4[i & 0xFF];
}

// Round r (0-based) uses f1, f2, f3 in turn.
uint32_t Round(int r, uint32_t d, uint32_t km, uint32_t kr)
{
    switch (r % 3) {
    case 0: return F1(d, km, kr);
    case 1: return F2(d, km, kr);
    default: return F3(d, km, kr);
    }
}

} // namespace

CCast128::~CCast128()
{
    FreeKeyBuffers();
}

int CCast128::SetKey(const uint8_t* key, const void* extra1, int extra2)
{
    if (!CBlockCipher::SetKey(key, extra1, extra2))
        return 0;
    // The key bytes as four little-endian words: the published x0..x3 are
    // key bytes 3, 2, 1, 0, and so on.
    State x;
    for (int w = 0; w < 4; ++w)
        x.w[w] = LoadLe32(key + 4 * w);
    SixteenSubkeys(m_Km, x);
    SixteenSubkeys(m_Kr, x);
    // The schedule's last state replaces the key in the work buffer.
    std::memcpy(m_keyWork.get(), x.w, sizeof x.w);
    return 1;
}

void CCast128::EncryptBlock(uint32_t* output, const uint32_t* input)
{
    uint32_t left = input[0];
    uint32_t right = input[1];
    for (int r = 0; r < 16; ++r) {
        uint32_t next = left ^ Round(r, right, m_Km[r], m_Kr[r]);
        left = right;
        right = next;
    }
    output[0] = right;
    output[1] = left;
}

void CCast128::DecryptBlock(uint32_t* output, const uint32_t* input)
{
    uint32_t right = input[0];
    uint32_t left = input[1];
    for (int r = 15; r >= 0; --r) {
        uint32_t previous = right ^ Round(r, left, m_Km[r], m_Kr[r]);
        right = left;
        left = previous;
    }
    output[0] = left;
    output[1] = right;
}

void CCast128::FreeKeyBuffers()
{
    m_keyWork.reset();
    m_keyCopy.reset();
}
