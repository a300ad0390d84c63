/*
 * Checks that override files replace exactly the entries they name and that a refused file leaves
 * the values in force alone. The tests write small key files into a temporary directory, load
 * them, and compare the current values with the built-in ones or with known numbers. The values in
 * force are shared by the whole process, so the fixture resets them after each test, and loops
 * over bad files reset them before each load.
 */
#include "common/format_keys.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class FormatKeysTest : public ::testing::Test {
protected:
    void TearDown() override { ResetFormatKeys(); }

    std::filesystem::path WriteFile(const std::string& text)
    {
        std::filesystem::path path = m_dir.Path() / "qvro.keys";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded. A second call in the same test overwrites the first file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The bytes 0 to 255 in order, two digits each: 200 becomes "C8" at byte position 200. This is
    // the simplest valid substitution, and a base from which to make an invalid one.
    static std::string IdentityHex()
    {
        std::string hex;
        const char* digits = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        return hex;
    }

    TempDir m_dir;
};

TEST_F(FormatKeysTest, BuiltInSubstitutionIsAPermutation)
{
    // With 256 entries over 256 counters, a repeated value would show as a 2 and a missing one as
    // a 0.
    std::array<int, 256> count {};
    for (uint8_t b : DefaultFormatKeys().pageImageSubstitution)
        ++count[b];
    for (int c : count)
        EXPECT_EQ(c, 1);
}

TEST_F(FormatKeysTest, MissingFileKeepsTheValuesInForce)
{
    EXPECT_EQ(LoadFormatKeyOverrides(m_dir.Path() / "absent.keys"), FormatKeysLoad::NoFile);
    EXPECT_EQ(CurrentFormatKeys().pageTextSchedule, DefaultFormatKeys().pageTextSchedule);
}

TEST_F(FormatKeysTest, ValidFileReplacesItsEntriesOnly)
{
    std::string schedule;
    for (int i = 0; i < 52; ++i) {
        char word[5];
        // The words run from 0101 to 3434, since 0x0101 * 52 = 0x3434. Four digits and the
        // terminator fill the buffer exactly.
        std::snprintf(word, sizeof word, "%04X", 0x0101 * (i + 1));
        schedule += word;
    }
    // The comment line, the empty line and the CR LF ends show that these are accepted around a
    // real entry.
    auto path = WriteFile("; our test keys\r\nPageTextSchedule=" + schedule + "\r\n\r\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    EXPECT_EQ(CurrentFormatKeys().pageTextSchedule[0], 0x0101);
    EXPECT_EQ(CurrentFormatKeys().pageTextSchedule[51], 0x3434);
    EXPECT_EQ(CurrentFormatKeys().pageImageSubstitution, DefaultFormatKeys().pageImageSubstitution);

    // This file has no schedule entry, so the check at the end proves that a load starts from the
    // values in force and not from the built-in ones.
    path = WriteFile("PageImageSubstitution=" + IdentityHex() + "\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    EXPECT_EQ(CurrentFormatKeys().pageImageSubstitution[200], 200);
    EXPECT_EQ(CurrentFormatKeys().pageTextSchedule[0], 0x0101); // kept from before
}

TEST_F(FormatKeysTest, FileDigestKeyCanBeReplaced)
{
    auto path = WriteFile("FileDigestKey=000102030405060708090A0B0C0D0E0F\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CurrentFormatKeys().fileDigestKey[i], i);
    EXPECT_EQ(CurrentFormatKeys().pageImageSubstitution, DefaultFormatKeys().pageImageSubstitution);

    // The first two fail on their length. The last has the right 32 characters and so gets as far
    // as the check of the digits.
    for (const char* bad : { "FileDigestKey=000102030405060708090A0B0C0D0E\n",     // 15 bytes
             "FileDigestKey=000102030405060708090A0B0C0D0E0F10\n",                // 17 bytes
             "FileDigestKey=000102030405060708090A0B0C0D0EZZ\n" }) {              // not hex
        // An invalid file keeps whatever is in force, which here would be the key loaded above and
        // not the built-in one that the test compares with.
        ResetFormatKeys();
        EXPECT_EQ(LoadFormatKeyOverrides(WriteFile(bad)), FormatKeysLoad::Invalid) << bad;
        EXPECT_EQ(CurrentFormatKeys().fileDigestKey, DefaultFormatKeys().fileDigestKey) << bad;
    }
}

TEST_F(FormatKeysTest, VariantTableScramblingCanBeReplaced)
{
    // The rotations include both ends of the range, 0 and 31. Two of the words have their top bit
    // set, which exercises the shift by 24.
    auto path = WriteFile("VariantTableXor=0123456789ABCDEF00000001FFFFFFFF\r\nVariantTableRotation=00011F10\r\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    const std::array<uint32_t, 4> words = { 0x01234567, 0x89ABCDEF, 0x00000001, 0xFFFFFFFF };
    const std::array<uint8_t, 4> rotations = { 0, 1, 31, 16 };
    EXPECT_EQ(CurrentFormatKeys().variantTableXor, words);
    EXPECT_EQ(CurrentFormatKeys().variantTableRotation, rotations);
    EXPECT_EQ(CurrentFormatKeys().fileDigestKey, DefaultFormatKeys().fileDigestKey);

    for (const char* bad : { "VariantTableRotation=01020320\n",            // a rotation of 32
             "VariantTableRotation=010203\n",                                // three rotations
             "VariantTableXor=0123456789ABCDEF00000001FFFFFFF\n" }) {        // a digit short
        ResetFormatKeys();
        EXPECT_EQ(LoadFormatKeyOverrides(WriteFile(bad)), FormatKeysLoad::Invalid) << bad;
        EXPECT_EQ(CurrentFormatKeys().variantTableXor, DefaultFormatKeys().variantTableXor) << bad;
        EXPECT_EQ(CurrentFormatKeys().variantTableRotation, DefaultFormatKeys().variantTableRotation) << bad;
    }
}

TEST_F(FormatKeysTest, LogonKeyIsItsOwnEntry)
{
    // The built-in keys must differ, so that using one in place of the other gives a different
    // result.
    EXPECT_NE(DefaultFormatKeys().logonKey, DefaultFormatKeys().fileDigestKey);
    auto path = WriteFile("LogonKey=F0E1D2C3B4A5968778695A4B3C2D1E0F\r\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    EXPECT_EQ(CurrentFormatKeys().logonKey[0], 0xF0);
    EXPECT_EQ(CurrentFormatKeys().logonKey[15], 0x0F);
    EXPECT_EQ(CurrentFormatKeys().fileDigestKey, DefaultFormatKeys().fileDigestKey);

    // A bad logon key anywhere in the file leaves every value as it was.
    ResetFormatKeys();
    // The digest key is valid and comes first, so it has already been parsed when the two-byte
    // logon key is refused. Finding the built-in digest key afterwards shows that the partly
    // changed copy was dropped.
    path = WriteFile("FileDigestKey=000102030405060708090A0B0C0D0E0F\nLogonKey=F0E1\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Invalid);
    EXPECT_EQ(CurrentFormatKeys().logonKey, DefaultFormatKeys().logonKey);
    EXPECT_EQ(CurrentFormatKeys().fileDigestKey, DefaultFormatKeys().fileDigestKey);
}

TEST_F(FormatKeysTest, DictionaryPacketKeyCanBeReplaced)
{
    EXPECT_NE(DefaultFormatKeys().dictionaryPacketKey, DefaultFormatKeys().fileDigestKey);
    EXPECT_NE(DefaultFormatKeys().dictionaryPacketKey, DefaultFormatKeys().logonKey);
    auto path = WriteFile("; dictionary\r\nDictionaryPacketKey=F0E1D2C3B4A5968778695A4B3C2D1E0F\r\n");
    EXPECT_EQ(LoadFormatKeyOverrides(path), FormatKeysLoad::Loaded);
    // The key bytes fall in steps of 0x0F, from 0xF0 at index 0 to 0xF0 - 0x0F * 15 = 0x0F at
    // index 15.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CurrentFormatKeys().dictionaryPacketKey[i], 0xF0 - 0x0F * i) << i;
    EXPECT_EQ(CurrentFormatKeys().fileDigestKey, DefaultFormatKeys().fileDigestKey);

    // An empty value has 0 digits instead of 32. In the last case a valid key is followed by an
    // unknown name, which must undo the key as well.
    for (const char* bad : { "DictionaryPacketKey=F0E1D2C3B4A5968778695A4B3C2D1E\n", // 15 bytes
             "DictionaryPacketKey=\n",
             "DictionaryPacketKey=F0E1D2C3B4A5968778695A4B3C2D1E0F\nDictionaryKey=00\n" }) { // unknown name
        ResetFormatKeys();
        EXPECT_EQ(LoadFormatKeyOverrides(WriteFile(bad)), FormatKeysLoad::Invalid) << bad;
        EXPECT_EQ(CurrentFormatKeys().dictionaryPacketKey, DefaultFormatKeys().dictionaryPacketKey) << bad;
    }
}

TEST_F(FormatKeysTest, MalformedFilesChangeNothing)
{
    std::string notPermutation = IdentityHex();
    // The length and the digits stay valid, so only the permutation check can refuse this value.
    notPermutation.replace(0, 2, "01"); // byte 1 twice, byte 0 never
    const std::string cases[] = {
        "PageTextSchedule=1234\n",                     // too short
        "PageTextSchedule=" + std::string(208, 'G') + "\n", // not hex
        "PageImageSubstitution=" + notPermutation + "\n",
        "PageImageSubstitution=" + IdentityHex() + "\nLogonKee=00\n", // misspelt name
        "no equals sign\n",
    };
    // No reset is needed between the cases: none of them may change anything, so the built-in
    // values should still be in force for the next one.
    for (const std::string& text : cases) {
        EXPECT_EQ(LoadFormatKeyOverrides(WriteFile(text)), FormatKeysLoad::Invalid) << text;
        EXPECT_EQ(CurrentFormatKeys().pageImageSubstitution, DefaultFormatKeys().pageImageSubstitution) << text;
        EXPECT_EQ(CurrentFormatKeys().pageTextSchedule, DefaultFormatKeys().pageTextSchedule) << text;
    }
}

} // namespace
