/*
 * Checks the cipher against a fixed vector, against libgcrypt, and against arithmetic done without
 * IdeaMul. The encryption tests go mostly through Transform, which installs a schedule in a fresh
 * cipher and runs it in place, so the schedule passed alone decides the direction. Schedules come
 * from ExpandIdeaKey and are turned round by InvertSchedule. Data compared with libgcrypt passes
 * through SwapWords on the way in and out, because the two sides order the bytes of a word
 * differently.
 */
#include "common/idea_cipher.h"
#include "tools/fixtures/idea_encoder.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const IdeaSchedule& VectorSchedule()
{
    // Expanded on the first call and then shared; the const reference keeps one test from changing
    // it for another.
    static const IdeaSchedule schedule = ExpandIdeaKey({ 1, 2, 3, 4, 5, 6, 7, 8 });
    return schedule;
}

// The data is taken by value, so the in-place run changes only the copy and callers can go on
// using their input.
Bytes Transform(const IdeaSchedule& schedule, Bytes data)
{
    CIdeaCipher cipher;
    cipher.SetSubkeys(schedule);
    cipher.Process(data.data(), data.data(), data.size());
    return data;
}

// Exchanges the two bytes of every 16-bit word: our blocks hold little-endian
// words, the published cipher's big-endian ones.
Bytes SwapWords(Bytes data)
{
    // Writing the bound as i + 1 < size() leaves the last byte of an odd length alone and copes
    // with empty data, where size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        std::swap(data[i], data[i + 1]);
    return data;
}

TEST(IdeaCipherTest, PublishedVectorBothWays)
{
    // The plaintext is the words 0, 1, 2, 3 with the low byte first; likewise the first cipher
    // word, 0x11FB, is listed as FB 11.
    const Bytes plain = { 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00 };
    const Bytes cipher = { 0xFB, 0x11, 0x2B, 0xED, 0x98, 0x01, 0xE5, 0x6D };
    IdeaSchedule decryption = CIdeaCipher::InvertSchedule(VectorSchedule());
    EXPECT_EQ(Transform(VectorSchedule(), plain), cipher);
    EXPECT_EQ(Transform(decryption, cipher), plain);
    EXPECT_EQ(CIdeaCipher::InvertSchedule(decryption), VectorSchedule());
}

TEST(IdeaCipherTest, AgreesWithLibgcryptOnRandomKeys)
{
    // The version check also initialises libgcrypt, so it precedes the other calls; secure memory
    // has to be switched off before initialisation is declared finished.
    ASSERT_TRUE(gcry_check_version(nullptr));
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);

    // The fixed seed yields the same keys and texts on every run, so a failure reported as "key
    // 17" can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 128; ++round) {
        uint8_t key[16];
        std::array<uint16_t, 8> keyWords;
        for (int i = 0; i < 8; ++i) {
            keyWords[i] = static_cast<uint16_t>(random());
            // libgcrypt reads each key word high byte first: 0x1234 becomes 12 34. ExpandIdeaKey
            // takes the words as numbers and needs no swap.
            key[2 * i] = static_cast<uint8_t>(keyWords[i] >> 8);
            key[2 * i + 1] = static_cast<uint8_t>(keyWords[i]);
        }
        // The lengths cycle through 8, 16, 24 and 32 bytes: whole blocks, as ECB mode demands, and
        // more than one in most rounds.
        Bytes plain(8 * (1 + round % 4));
        for (uint8_t& b : plain)
            b = static_cast<uint8_t>(random());

        gcry_cipher_hd_t handle = nullptr;
        ASSERT_EQ(gcry_cipher_open(&handle, GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_ECB, 0), 0u);
        ASSERT_EQ(gcry_cipher_setkey(handle, key, sizeof key), 0u);
        Bytes expected(plain.size());
        ASSERT_EQ(gcry_cipher_encrypt(handle, expected.data(), expected.size(), plain.data(), plain.size()), 0u);
        gcry_cipher_close(handle);

        IdeaSchedule encryption = ExpandIdeaKey(keyWords);
        Bytes ours = SwapWords(Transform(encryption, SwapWords(plain)));
        ASSERT_EQ(ours, expected) << "key " << round;
        ASSERT_EQ(SwapWords(Transform(CIdeaCipher::InvertSchedule(encryption), SwapWords(expected))), plain)
            << "key " << round;
    }
}

TEST(IdeaCipherTest, TrailingPartShorterThanABlockStaysAsItWas)
{
    Bytes data(20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 5);
    Bytes firstBlock(data.begin(), data.begin() + 8);
    Bytes secondBlock(data.begin() + 8, data.begin() + 16);

    CIdeaCipher cipher;
    cipher.SetSubkeys(VectorSchedule());
    // The tail bytes of the input are 55 7A 9F C4, so a tail that was never written would show up
    // as EE.
    Bytes out(20, 0xEE);
    EXPECT_EQ(cipher.ProcessInto(out.data(), data.data(), data.size()), 20u);

    Bytes expected = Transform(VectorSchedule(), firstBlock);
    Bytes second = Transform(VectorSchedule(), secondBlock);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), data.begin() + 16, data.end());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Transform(VectorSchedule(), data), expected); // in place gives the same
}

TEST(IdeaCipherTest, MultiplicationTreatsZeroAs65536)
{
    struct Case {
        uint16_t a, b, product;
    } cases[] = {
        { 0, 0, 1 },          // 65536 x 65536 = (-1) x (-1)
        { 0, 1, 0 },          // 65536 stays 65536, written as 0
        { 0, 2, 65535 },      // -2
        { 2, 32769, 1 },      // 65538 = 65537 + 1
        { 65535, 65535, 4 },  // (-2) x (-2)
        { 256, 256, 0 },      // 65536
        { 300, 7, 2100 },
    };
    // Both orders are tried because 0 has to count as 65536 on either side.
    for (const Case& c : cases) {
        EXPECT_EQ(IdeaMul(c.a, c.b), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(IdeaMul(c.b, c.a), c.product) << c.b << " x " << c.a;
    }
}

TEST(IdeaCipherTest, MulInverseEqualsExhaustiveSearch)
{
    EXPECT_EQ(CIdeaCipher::MulInverse(0), 0);
    EXPECT_EQ(CIdeaCipher::MulInverse(1), 1);
    // The exhaustive search: for each x, the first y from 0 up whose product
    // with x is 1 modulo 65537 (0 standing for 65536). The products x' x y
    // for y = 1, 2, ... are formed by adding x' each step, so that the 2^31
    // steps stay fast, and independently of IdeaMul.
    for (uint32_t x = 0; x < 65536; ++x) {
        const uint32_t xValue = x ? x : 65536;
        uint32_t found = 65536; // none
        // 65536 is -1 modulo 65537, so y = 65536 fits only x = 65536, which is written 0. The
        // product is formed in 64 bits because 65536 x 65536 does not fit in 32.
        if (uint64_t { xValue } * 65536 % 65537 == 1) {
            found = 0;
        } else {
            uint32_t product = 0;
            for (uint32_t y = 1; y < 65536; ++y) {
                // Both terms are at most 65536, so one subtraction is enough to reduce the sum.
                // For x = 2, y = 32768 gives 65536 and y = 32769 gives 65538 - 65537 = 1.
                product += xValue;
                if (product >= 65537)
                    product -= 65537;
                if (product == 1) {
                    found = y;
                    break;
                }
            }
        }
        // Had the search found nothing, `found` would still be 65536, which no 16-bit result can
        // equal, so the check would fail.
        ASSERT_EQ(CIdeaCipher::MulInverse(static_cast<uint16_t>(x)), found) << "x = " << x;
        ASSERT_EQ(IdeaMul(static_cast<uint16_t>(x), static_cast<uint16_t>(found)), 1) << "x = " << x;
    }
}

TEST(IdeaCipherTest, DumpSubkeysPrintsSixToALine)
{
    CIdeaCipher cipher;
    cipher.SetSubkeys(VectorSchedule());
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    cipher.DumpSubkeys(out);
    // A stream that was written to must be repositioned before it is read.
    std::rewind(out);
    // The dump needs 52 x 8 = 416 characters and 9 line feeds, 425 in all, since a 16-bit number
    // never outgrows its field.
    char text[1024] = {};
    size_t read = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    std::string dump(text, read);

    std::string expected;
    for (int i = 0; i < 52; ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "%7d ", VectorSchedule()[i]);
        expected += field;
        // 52 is 8 x 6 + 4, so the last line is short and needs its own line feed.
        if (i % 6 == 5 || i == 51)
            expected += '\n';
    }
    EXPECT_EQ(dump, expected);
    EXPECT_EQ(dump.substr(0, 16), "      1       2 ");
}

} // namespace
