/*
 * Checks the digest against the published test suite and against OpenSSL. OneShot and InPieces
 * digest the same text whole and in parts, and both must agree with the reference wherever the
 * cuts fall. The last two tests look into the context itself, at the carry of its bit count and at
 * its zeroing.
 */
#include "common/md5.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t digest[16])
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// The pointer leads into the caller's string and is valid only while that string lives unchanged.
const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

std::string OneShot(const std::string& text)
{
    uint8_t digest[16];
    Md5Digest(Bytes(text), static_cast<uint32_t>(text.size()), digest);
    return Hex(digest);
}

// Digest of the text fed in pieces that end at the given points.
std::string InPieces(const std::string& text, const std::vector<size_t>& cuts)
{
    Md5Context context;
    Md5Init(context);
    size_t start = 0;
    // The cuts must not decrease or pass the end, or cut - start would wrap round. Two equal cuts
    // feed an empty piece.
    for (size_t cut : cuts) {
        Md5Update(context, Bytes(text) + start, static_cast<uint32_t>(cut - start));
        start = cut;
    }
    Md5Update(context, Bytes(text) + start, static_cast<uint32_t>(text.size() - start));
    uint8_t digest[16];
    Md5Final(digest, context);
    return Hex(digest);
}

std::string OpenSslMd5(const std::string& text)
{
    uint8_t digest[16];
    unsigned int length = 0;
    // EXPECT is used here because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr), 1);
    EXPECT_EQ(length, 16u);
    return Hex(digest);
}

struct SuiteCase {
    std::string text;
    const char* digest;
};

const SuiteCase kSuite[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "57edf4a22be3c955ac49da2e2107b67a" },
};

TEST(Md5Test, PublishedSuiteInOneGoAndSplitAtEveryPoint)
{
    for (const SuiteCase& c : kSuite) {
        EXPECT_EQ(OneShot(c.text), c.digest) << '"' << c.text << '"';
        // The first and last cut put an empty piece before or after the whole text.
        for (size_t cut = 0; cut <= c.text.size(); ++cut)
            EXPECT_EQ(InPieces(c.text, { cut }), c.digest) << '"' << c.text << "\" cut at " << cut;
        // Every two cuts, so that one piece can sit wholly inside the buffer.
        for (size_t first = 0; first <= c.text.size(); ++first) {
            // The 80-character text alone has 81 x 82 / 2 = 3321 pairs of cuts, so ASSERT stops at
            // the first mismatch.
            for (size_t second = first; second <= c.text.size(); ++second)
                ASSERT_EQ(InPieces(c.text, { first, second }), c.digest) << first << ' ' << second;
        }
    }
}

TEST(Md5Test, PaddingAroundTheBlockBorders)
{
    // 55 bytes pad into one final block; 56 and 63 need a second; 64 fills
    // a block and pads into the next. Neighbours and two-block lengths too.
    for (size_t length : { 54u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u }) {
        std::string text(length, 'q');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(OneShot(text), OpenSslMd5(text)) << length;
        // Halving 128 makes the first piece exactly one block, while 127 gives 63 bytes, one short
        // of it.
        EXPECT_EQ(InPieces(text, { length / 2 }), OpenSslMd5(text)) << length;
    }
}

TEST(Md5Test, MatchesOpenSslOnRandomMessagesAndPieces)
{
    std::mt19937 random(1131);
    for (int n = 0; n < 300; ++n) {
        size_t length = std::uniform_int_distribution<size_t>(0, 2000)(random);
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(random() & 0xFF);
        std::vector<size_t> cuts;
        // Each cut is drawn between the one before and the end, which keeps them in the order
        // InPieces needs; repeats are allowed. An empty message gets no cuts.
        for (size_t at = 0; length > 0 && cuts.size() < 6;) {
            at = std::uniform_int_distribution<size_t>(at, length)(random);
            cuts.push_back(at);
        }
        EXPECT_EQ(InPieces(text, cuts), OpenSslMd5(text)) << length;
    }
}

TEST(Md5Test, BitCountCarriesIntoTheHighWord)
{
    // A message whose bit count is 0xFFFFFE00 so far (whole blocks, so the
    // buffer holds nothing): 65 more bytes pass 2^32 bits.
    Md5Context context;
    Md5Init(context);
    // This is 2^32 - 512, a whole number of blocks. The 65 bytes add 520 bits: 512 bring the low
    // word to zero with a carry, and 8 remain.
    context.count[0] = 0xFFFFFE00;
    const uint8_t one[65] = {};
    Md5Update(context, one, 65);
    EXPECT_EQ(context.count[0], 0x08u);
    EXPECT_EQ(context.count[1], 1u);
}

TEST(Md5Test, FinalLeavesOnlyZeroBytes)
{
    Md5Context context;
    Md5Init(context);
    const std::string text = "message digest";
    Md5Update(context, Bytes(text), static_cast<uint32_t>(text.size()));
    uint8_t digest[16];
    Md5Final(digest, context);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&context);
    // Going byte by byte over the whole structure covers the chaining words, the count and the
    // buffer alike.
    for (size_t i = 0; i < sizeof context; ++i)
        ASSERT_EQ(raw[i], 0) << i;
    // The digest must be right as well, which shows that it was written before the context was
    // wiped.
    EXPECT_EQ(Hex(digest), "f96b697d7cb7938d525a2f31aaf161d0");
}

} // namespace
