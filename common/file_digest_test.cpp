/*
 * Checks the buffer digest against OpenSSL's CBC output, then the file functions by writing a
 * digest, altering the source and verifying again. Buffers must be whole blocks, whereas files are
 * padded with zeros, and several tests probe that difference. The key comes from the format keys,
 * which are shared by the process, so the fixture resets them after each test.
 */
#include "common/file_digest.h"
#include "common/cast5_reference_test.h"
#include "common/format_keys.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class FileDigestTest : public ::testing::Test {
protected:
    // Without this, the key loaded by DigestFollowsTheKeyInForce would stay in force for later
    // tests.
    void TearDown() override { ResetFormatKeys(); }

    // Writing to a name already used replaces the old content, which is how tests alter a source
    // in place.
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        std::string path = (m_dir.Path() / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    static Bytes Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string Path(const std::string& name) const { return (m_dir.Path() / name).string(); }

    static Bytes Sample(size_t size)
    {
        // Seeding with the size makes the data repeatable: two calls for 13 bytes give the same 13
        // bytes.
        std::mt19937 random(static_cast<unsigned>(size));
        Bytes bytes(size);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random() & 0xFF);
        return bytes;
    }

    TempDir m_dir;
};

TEST_F(FileDigestTest, DigestIsTheLastBlockOfCbcUnderTheDigestKey)
{
    // Independently: OpenSSL's CAST5-CBC with a zero IV, bytes reversed in
    // groups of four, ends in the same block.
    Cast5Reference reference;
    ASSERT_TRUE(reference.HasCast5());
    const auto& key = CurrentFormatKeys().fileDigestKey;
    for (size_t blocks : { 1u, 2u, 9u, 100u }) {
        Bytes data = Sample(8 * blocks);
        uint8_t digest[8];
        ASSERT_EQ(ComputeFileDigest(data.data(), data.size(), digest), 1);
        Bytes chain = ReverseGroups(reference.Run("CAST5-CBC", ReverseGroups(Bytes(key.begin(), key.end())),
            ReverseGroups(data), true));
        // Run returns an empty vector on failure, and stepping back 8 from its end would then be
        // invalid.
        ASSERT_EQ(chain.size(), data.size());
        EXPECT_EQ(Bytes(digest, digest + 8), Bytes(chain.end() - 8, chain.end())) << blocks;
    }
    uint8_t digest[8];
    Bytes odd(13);
    // 13 leaves a remainder of 5; a buffer is refused where a file would be padded to 16.
    EXPECT_EQ(ComputeFileDigest(odd.data(), odd.size(), digest), 0);
}

TEST_F(FileDigestTest, WrittenDigestVerifiesAndAnyChangedByteFails)
{
    // Sizes around the block and around the piece in which files are read.
    for (size_t size : { 1u, 8u, 13u, 65535u, 65536u, 65541u, 200000u }) {
        // With pieces of 65536 bytes, 65535 is padded by one byte within a single piece, 65541
        // leaves 5 bytes for a second piece, padded to 8, and 200000 takes three full pieces and
        // one of 3392.
        Bytes data = Sample(size);
        std::string source = Put("source.dat", data);
        std::string digest = Path("source.dig");
        ASSERT_EQ(WriteFileDigest(source.c_str(), digest.c_str()), 1) << size;
        EXPECT_EQ(Read(digest).size(), 8u);
        EXPECT_EQ(VerifyFileDigest(source.c_str(), digest.c_str()), 1) << size;

        // First, middle and last byte; for size 1 all three are byte 0. A change confined to one
        // block must alter the digest, because enciphering is one to one and equal later blocks
        // carry the difference to the end.
        for (size_t at : { size_t { 0 }, size / 2, size - 1 }) {
            Bytes changed = data;
            changed[at] ^= 0x01;
            Put("source.dat", changed);
            EXPECT_EQ(VerifyFileDigest(source.c_str(), digest.c_str()), 0) << size << " at " << at;
        }
        Bytes longer = data;
        // The added byte is not zero, since a zero after 13 bytes would equal the padding and
        // leave the digest as it was.
        longer.push_back(1);
        Put("source.dat", longer);
        EXPECT_EQ(VerifyFileDigest(source.c_str(), digest.c_str()), 0) << size;
    }
}

TEST_F(FileDigestTest, EveryByteOfASmallFileCounts)
{
    // 37 bytes make five blocks, the last with 5 bytes of data and 3 of padding.
    Bytes data = Sample(37);
    std::string source = Put("small.dat", data);
    std::string digest = Path("small.dig");
    ASSERT_EQ(WriteFileDigest(source.c_str(), digest.c_str()), 1);
    for (size_t at = 0; at < data.size(); ++at) {
        Bytes changed = data;
        changed[at] ^= 0x80;
        Put("small.dat", changed);
        EXPECT_EQ(VerifyFileDigest(source.c_str(), digest.c_str()), 0) << at;
    }
}

TEST_F(FileDigestTest, TrailingZerosUpToTheBlockShareTheDigest)
{
    Bytes data = Sample(13);
    std::string digest = Path("d.dig");
    ASSERT_EQ(WriteFileDigest(Put("a.dat", data).c_str(), digest.c_str()), 1);
    Bytes padded = data;
    // These are the three zeros that the padding of the 13-byte file supplies, so both files feed
    // the same two blocks.
    padded.resize(16, 0);
    EXPECT_EQ(VerifyFileDigest(Put("b.dat", padded).c_str(), digest.c_str()), 1);
    // A zero past the block is one more block.
    padded.resize(17, 0);
    // 17 bytes are padded to 24, so a third block is enciphered.
    EXPECT_EQ(VerifyFileDigest(Put("c.dat", padded).c_str(), digest.c_str()), 0);
}

TEST_F(FileDigestTest, MissingEmptyAndShortFilesGiveZero)
{
    std::string source = Put("source.dat", Sample(20));
    std::string digest = Path("source.dig");
    ASSERT_EQ(WriteFileDigest(source.c_str(), digest.c_str()), 1);
    Bytes stored = Read(digest);

    std::string missing = Path("missing.dat");
    std::string empty = Put("empty.dat", {});
    // One byte short of a digest, so reading the stored value fails before any comparison.
    std::string shortDigest = Put("short.dig", Bytes(stored.begin(), stored.begin() + 7));
    std::string noFolder = Path("no/such/folder/x.dig");

    EXPECT_EQ(WriteFileDigest(missing.c_str(), Path("m.dig").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("m.dig"))); // nothing written for a missing source
    EXPECT_EQ(WriteFileDigest(empty.c_str(), Path("e.dig").c_str()), 0);
    EXPECT_EQ(WriteFileDigest(source.c_str(), noFolder.c_str()), 0);
    // Linux lets fopen open a folder for reading, but its bytes cannot be read.
    EXPECT_EQ(WriteFileDigest(m_dir.Path().string().c_str(), Path("dir.dig").c_str()), 0); // a folder
    // The source is digested before the digest file is opened for writing, so this failure leaves
    // source.dig as it was.
    EXPECT_EQ(WriteFileDigest(nullptr, digest.c_str()), 0);
    EXPECT_EQ(WriteFileDigest(source.c_str(), nullptr), 0);

    EXPECT_EQ(VerifyFileDigest(missing.c_str(), digest.c_str()), 0);
    EXPECT_EQ(VerifyFileDigest(empty.c_str(), digest.c_str()), 0);
    EXPECT_EQ(VerifyFileDigest(source.c_str(), Path("absent.dig").c_str()), 0);
    EXPECT_EQ(VerifyFileDigest(source.c_str(), shortDigest.c_str()), 0);
    EXPECT_EQ(VerifyFileDigest(nullptr, digest.c_str()), 0);
    EXPECT_EQ(VerifyFileDigest(source.c_str(), nullptr), 0);
    // A longer digest file verifies by its first 8 bytes.
    Bytes longer = stored;
    longer.push_back(0x55);
    EXPECT_EQ(VerifyFileDigest(source.c_str(), Put("long.dig", longer).c_str()), 1);
}

TEST_F(FileDigestTest, DigestFollowsTheKeyInForce)
{
    std::string source = Put("source.dat", Sample(40));
    std::string digest = Path("source.dig");
    ASSERT_EQ(WriteFileDigest(source.c_str(), digest.c_str()), 1);
    // The temporary stream closes at the end of this statement, so the loader on the next line
    // finds the whole entry.
    std::ofstream(Path("qvro.keys")) << "FileDigestKey=00112233445566778899AABBCCDDEEFF\n";
    ASSERT_EQ(LoadFormatKeyOverrides(Path("qvro.keys")), FormatKeysLoad::Loaded);
    // The key is fetched anew for each digest, so the unchanged source no longer matches the value
    // stored under the earlier key.
    EXPECT_EQ(VerifyFileDigest(source.c_str(), digest.c_str()), 0);
}

} // namespace
