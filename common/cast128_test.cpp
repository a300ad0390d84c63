#include "common/cast128.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using Block = std::array<uint8_t, 8>;
using Key = std::array<uint8_t, 16>;

// Our byte order is the published one with every 4-byte group reversed.
template <size_t N>
std::array<uint8_t, N> ReverseGroups(const std::array<uint8_t, N>& bytes)
{
    std::array<uint8_t, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = bytes[i - i % 4 + 3 - i % 4];
    return out;
}

Block Encrypt(CCast128& cipher, const Block& in)
{
    Block out;
    cipher.EncryptBytes(out.data(), in.data());
    return out;
}

Block Decrypt(CCast128& cipher, const Block& in)
{
    Block out;
    cipher.DecryptBytes(out.data(), in.data());
    return out;
}

// The 128-bit vector of the published definition, in our byte order.
const Key kVectorKey = { 0x67, 0x45, 0x23, 0x01, 0x78, 0x56, 0x34, 0x12, 0x89, 0x67, 0x45, 0x23, 0x9A, 0x78, 0x56, 0x34 };
const Block kVectorPlain = { 0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89 };
const Block kVectorCipher = { 0xE5, 0x4F, 0x8B, 0x23, 0xB2, 0x44, 0x7E, 0x84 };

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
    ASSERT_NE(cipher.GetKeyCopy(), nullptr);
    EXPECT_EQ(std::memcmp(cipher.GetKeyCopy(), kVectorKey.data(), 16), 0);
    cipher.FreeKeyBuffers();
    cipher.FreeKeyBuffers();
    EXPECT_EQ(cipher.GetKeyCopy(), nullptr);
}

TEST(Cast128Test, PublishedMaintenanceTest)
{
    // A million rounds of each half keying the other: every subkey and every
    // S-box entry is exercised many times over.
    std::array<uint8_t, 16> a = ReverseGroups(std::array<uint8_t, 16> {
        0x01, 0x23, 0x45, 0x67, 0x12, 0x34, 0x56, 0x78, 0x23, 0x45, 0x67, 0x89, 0x34, 0x56, 0x78, 0x9A });
    std::array<uint8_t, 16> b = a;
    for (int i = 0; i < 1000000; ++i) {
        CCast128 byB;
        byB.SetKey(b.data(), b.data(), 0);
        byB.EncryptBytes(a.data(), a.data());
        byB.EncryptBytes(a.data() + 8, a.data() + 8);
        CCast128 byA;
        byA.SetKey(a.data(), a.data(), 0);
        byA.EncryptBytes(b.data(), b.data());
        byA.EncryptBytes(b.data() + 8, b.data() + 8);
    }
    EXPECT_EQ(a, ReverseGroups(std::array<uint8_t, 16> {
        0xEE, 0xA9, 0xD0, 0xA2, 0x49, 0xFD, 0x3B, 0xA6, 0xB3, 0x43, 0x6F, 0xB8, 0x9D, 0x6D, 0xCA, 0x92 }));
    EXPECT_EQ(b, ReverseGroups(std::array<uint8_t, 16> {
        0xB2, 0xC9, 0x5E, 0xB0, 0x0C, 0x31, 0xAD, 0x71, 0x80, 0xAC, 0x05, 0xB8, 0xE8, 0x3D, 0x69, 0x6E }));
}

// CAST5 of OpenSSL, which in OpenSSL 3 lives in the legacy provider.
class OpenSslCast5 {
public:
    OpenSslCast5()
    {
        m_legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        m_default = OSSL_PROVIDER_load(nullptr, "default");
        m_cipher = EVP_CIPHER_fetch(nullptr, "CAST5-ECB", nullptr);
    }
    ~OpenSslCast5()
    {
        EVP_CIPHER_free(m_cipher);
        if (m_default)
            OSSL_PROVIDER_unload(m_default);
        if (m_legacy)
            OSSL_PROVIDER_unload(m_legacy);
    }

    bool Available() const { return m_cipher != nullptr; }

    Block Run(const Key& key, const Block& in, bool encrypt)
    {
        Block out {};
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int length = 0;
        EXPECT_EQ(EVP_CipherInit_ex2(context, m_cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(context, 16), 1);
        EXPECT_EQ(EVP_CipherInit_ex2(context, nullptr, key.data(), nullptr, encrypt ? 1 : 0, nullptr), 1);
        EVP_CIPHER_CTX_set_padding(context, 0);
        EXPECT_EQ(EVP_CipherUpdate(context, out.data(), &length, in.data(), 8), 1);
        EXPECT_EQ(length, 8);
        EVP_CIPHER_CTX_free(context);
        return out;
    }

private:
    OSSL_PROVIDER* m_legacy = nullptr;
    OSSL_PROVIDER* m_default = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
};

TEST(Cast128Test, MatchesOpenSslWithGroupsReversed)
{
    OpenSslCast5 reference;
    ASSERT_TRUE(reference.Available()) << "OpenSSL's legacy provider has no CAST5";

    // The published vector through OpenSSL first, so that the reference itself is checked.
    EXPECT_EQ(ReverseGroups(reference.Run(ReverseGroups(kVectorKey), ReverseGroups(kVectorPlain), true)), kVectorCipher);

    std::mt19937 random(1130);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < 200; ++k) {
        Key key;
        for (uint8_t& b : key)
            b = static_cast<uint8_t>(byte(random));
        CCast128 cipher;
        ASSERT_EQ(cipher.SetKey(key.data(), key.data(), 0), 1);
        for (int n = 0; n < 5; ++n) {
            Block block;
            for (uint8_t& b : block)
                b = static_cast<uint8_t>(byte(random));
            Block ours = Encrypt(cipher, block);
            ASSERT_EQ(ReverseGroups(reference.Run(ReverseGroups(key), ReverseGroups(block), true)), ours) << k;
            ASSERT_EQ(ReverseGroups(reference.Run(ReverseGroups(key), ReverseGroups(block), false)), Decrypt(cipher, block)) << k;
            ASSERT_EQ(Decrypt(cipher, ours), block) << k;
        }
    }
}

} // namespace
