/*
 * Checks the cipher against three outside references: the published 128-bit vector, the published
 * million-round maintenance test and OpenSSL's CAST5. Byte strings here use this cipher's own
 * order, little-endian within each 32-bit word, so published ones are either written out reversed
 * or passed through ReverseGroups, while the values of the word interface stand as printed in the
 * definition.
 */
#include "common/cast128.h"
#include "common/cast5_reference_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs one block through the byte interface into a fresh buffer. The cipher must already be keyed
// and `in` must hold at least 8 bytes.
Bytes Encrypt(CCast128& cipher, const Bytes& in)
{
    Bytes out(8);
    cipher.EncryptBytes(out.data(), in.data());
    return out;
}

Bytes Decrypt(CCast128& cipher, const Bytes& in)
{
    Bytes out(8);
    cipher.DecryptBytes(out.data(), in.data());
    return out;
}

// The engine is taken by reference so that successive calls move on through one sequence; a copy
// would give the same bytes again.
Bytes RandomBytes(std::mt19937& random, size_t count)
{
    Bytes bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random() & 0xFF);
    return bytes;
}

// The 128-bit vector of the published definition, in our byte order.
const Bytes kVectorKey = { 0x67, 0x45, 0x23, 0x01, 0x78, 0x56, 0x34, 0x12, 0x89, 0x67, 0x45, 0x23, 0x9A, 0x78, 0x56, 0x34 };
// The first group, 67 45 23 01, is the published 01 23 45 67 reversed, the word 0x01234567.
const Bytes kVectorPlain = { 0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89 };
const Bytes kVectorCipher = { 0xE5, 0x4F, 0x8B, 0x23, 0xB2, 0x44, 0x7E, 0x84 };

TEST(Cast128Test, PublishedVectorBothWays)
{
    CCast128 cipher;
    ASSERT_EQ(cipher.SetKey(kVectorKey.data(), kVectorKey.data(), 0), 1);
    EXPECT_EQ(Encrypt(cipher, kVectorPlain), kVectorCipher);
    EXPECT_EQ(Decrypt(cipher, kVectorCipher), kVectorPlain);

    // The word interface: word 0 is bytes 0..3 little-endian.
    const uint32_t plain[2] = { 0x01234567, 0x89ABCDEF };
    uint32_t words[2];
    cipher.EncryptBlock(words, plain);
    // The first four bytes of kVectorCipher, E5 4F 8B 23, read little-endian.
    EXPECT_EQ(words[0], 0x238B4FE5u);
    EXPECT_EQ(words[1], 0x847E44B2u);
    // In place gives the same result as into a separate block.
    uint32_t inPlace[2] = { plain[0], plain[1] };
    cipher.EncryptBlock(inPlace, inPlace);
    EXPECT_EQ(inPlace[0], words[0]);
    EXPECT_EQ(inPlace[1], words[1]);
    cipher.DecryptBlock(inPlace, inPlace);
    EXPECT_EQ(inPlace[0], plain[0]);
    EXPECT_EQ(inPlace[1], plain[1]);
}

TEST(Cast128Test, KeepsACopyOfTheKeyUntilFreed)
{
    CCast128 cipher;
    EXPECT_EQ(cipher.GetKeyCopy(), nullptr);
    EXPECT_EQ(cipher.GetBlockSize(), 8);
    EXPECT_EQ(cipher.GetKeySize(), 16);
    EXPECT_EQ(cipher.GetKeyCopySize(), 16);
    ASSERT_EQ(cipher.SetKey(kVectorKey.data(), kVectorKey.data(), 0), 1);
    // Ends the test on null, since memcmp below reads through the pointer.
    ASSERT_NE(cipher.GetKeyCopy(), nullptr);
    EXPECT_EQ(std::memcmp(cipher.GetKeyCopy(), kVectorKey.data(), 16), 0);
    cipher.FreeKeyBuffers();
    // The second call finds the key already released and must do no harm.
    cipher.FreeKeyBuffers();
    EXPECT_EQ(cipher.GetKeyCopy(), nullptr);
}

TEST(Cast128Test, PublishedMaintenanceTest)
{
    // A million rounds of each half keying the other: every subkey and every
    // S-box entry is exercised many times over.
    Bytes a = ReverseGroups({ 0x01, 0x23, 0x45, 0x67, 0x12, 0x34, 0x56, 0x78, 0x23, 0x45, 0x67, 0x89, 0x34, 0x56, 0x78, 0x9A });
    Bytes b = a;
    for (int i = 0; i < 1000000; ++i) {
        CCast128 byB;
        byB.SetKey(b.data(), b.data(), 0);
        // The two halves of `a` are enciphered in place as separate blocks, without chaining. `b`
        // is then keyed with the new `a`, so the order of the two ciphers matters.
        byB.EncryptBytes(a.data(), a.data());
        byB.EncryptBytes(a.data() + 8, a.data() + 8);
        CCast128 byA;
        byA.SetKey(a.data(), a.data(), 0);
        byA.EncryptBytes(b.data(), b.data());
        byA.EncryptBytes(b.data() + 8, b.data() + 8);
    }
    EXPECT_EQ(a, ReverseGroups({ 0xEE, 0xA9, 0xD0, 0xA2, 0x49, 0xFD, 0x3B, 0xA6, 0xB3, 0x43, 0x6F, 0xB8, 0x9D, 0x6D, 0xCA, 0x92 }));
    EXPECT_EQ(b, ReverseGroups({ 0xB2, 0xC9, 0x5E, 0xB0, 0x0C, 0x31, 0xAD, 0x71, 0x80, 0xAC, 0x05, 0xB8, 0xE8, 0x3D, 0x69, 0x6E }));
}

TEST(Cast128Test, MatchesOpenSslWithGroupsReversed)
{
    Cast5Reference reference;
    ASSERT_TRUE(reference.HasCast5()) << "OpenSSL's legacy provider has no CAST5";
    auto openssl = [&](const Bytes& key, const Bytes& block, bool encrypt) {
        // Key and block go into the published order and the result comes back out of it, so
        // callers compare in our order.
        return ReverseGroups(reference.Run("CAST5-ECB", ReverseGroups(key), ReverseGroups(block), encrypt));
    };

    // The published vector through OpenSSL first, so that the reference itself is checked.
    EXPECT_EQ(openssl(kVectorKey, kVectorPlain, true), kVectorCipher);

    // With a fixed seed the same 200 keys and 1000 blocks come up in each run, and the k printed
    // on failure names a key that can be found again.
    std::mt19937 random(1130);
    for (int k = 0; k < 200; ++k) {
        Bytes key = RandomBytes(random, 16);
        CCast128 cipher;
        ASSERT_EQ(cipher.SetKey(key.data(), key.data(), 0), 1);
        for (int n = 0; n < 5; ++n) {
            Bytes block = RandomBytes(random, 8);
            Bytes ours = Encrypt(cipher, block);
            ASSERT_EQ(openssl(key, block, true), ours) << k;
            // A random block also serves as ciphertext, because a block cipher maps blocks one to
            // one.
            ASSERT_EQ(openssl(key, block, false), Decrypt(cipher, block)) << k;
            ASSERT_EQ(Decrypt(cipher, ours), block) << k;
        }
    }
}

} // namespace
