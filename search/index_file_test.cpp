#include "search/index_file.h"

#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class IndexFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 100; ++i)
            m_bytes.push_back(static_cast<uint8_t>(i * 7));
        m_path = m_dir.Path() / "data.idx";
        ASSERT_TRUE(WriteFileBytes(m_path, m_bytes));
    }

    TempDir m_dir;
    std::filesystem::path m_path;
    std::vector<uint8_t> m_bytes;
};

TEST_F(IndexFileTest, ReadsRangesInsideTheFileInBothModes)
{
    for (bool whole : { true, false }) {
        CIndexFile file;
        ASSERT_EQ(file.Open(m_path, whole), 1);
        EXPECT_EQ(file.Mode(), whole ? IndexFileMode::InMemory : IndexFileMode::OnDemand);
        EXPECT_EQ(file.Size(), 100u);

        struct Case {
            uint64_t offset;
            uint64_t length;
            int result;
        } cases[] = {
            { 0, 100, 1 },
            { 37, 5, 1 },
            { 96, 4, 1 },   // ends exactly at the end
            { 100, 0, 1 },  // empty range at the end
            { 97, 4, 0 },   // one byte past the end
            { 101, 0, 0 },
            { 4, UINT64_MAX - 2, 0 }, // offset + length wraps around
            { UINT64_MAX, 2, 0 },
            { 0xFFFFFFFFu, 1, 0 },
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> out(c.result ? c.length : 0, 0xEE);
            uint8_t guard = 0;
            EXPECT_EQ(file.ReadAt(c.result ? out.data() : &guard, c.offset, c.length), c.result)
                << c.offset << "+" << c.length << (whole ? " whole" : " on demand");
            if (c.result) {
                EXPECT_TRUE(std::equal(out.begin(), out.end(), m_bytes.begin() + c.offset));
            }
        }
        file.Close();
        EXPECT_EQ(file.Mode(), IndexFileMode::Closed);
        uint8_t b = 0;
        EXPECT_EQ(file.ReadAt(&b, 0, 1), 0);
    }
}

TEST_F(IndexFileTest, UnopenableFilesStayClosed)
{
    std::filesystem::path empty = m_dir.Path() / "empty.idx";
    ASSERT_TRUE(WriteFileBytes(empty, {}));
    CIndexFile file;
    EXPECT_EQ(file.Open(m_dir.Path() / "absent.idx", true), 0);
    EXPECT_EQ(file.Mode(), IndexFileMode::Closed);
    EXPECT_EQ(file.Open(m_dir.Path(), true), 0); // a folder
    EXPECT_EQ(file.Open(m_dir.Path(), false), 0);
    EXPECT_EQ(file.Mode(), IndexFileMode::Closed);

    // An empty file opens, and only the empty range lies inside it.
    ASSERT_EQ(file.Open(empty, true), 1);
    uint8_t b = 0;
    EXPECT_EQ(file.ReadAt(&b, 0, 0), 1);
    EXPECT_EQ(file.ReadAt(&b, 0, 1), 0);

    // Opening again replaces what was open.
    ASSERT_EQ(file.Open(m_path, true), 1);
    EXPECT_EQ(file.Size(), 100u);
    EXPECT_EQ(file.Open(m_dir.Path() / "absent.idx", false), 0);
    EXPECT_EQ(file.ReadAt(&b, 0, 1), 0);
}

// Threads sharing one file kept open: each read must get its own range,
// which needs the seek and the read of one call to stay together.
TEST(IndexFileConcurrencyTest, PositionedReadsOfASharedOpenFileDoNotInterleave)
{
    TempDir dir;
    std::vector<uint8_t> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i / 256 + i % 251);
    ASSERT_TRUE(WriteFileBytes(dir.Path() / "big.dat", bytes));
    CIndexFile file;
    ASSERT_EQ(file.Open(dir.Path() / "big.dat", false), 1);

    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            uint8_t block[97];
            for (int i = 0; i < 3000; ++i) {
                uint64_t offset = (static_cast<uint64_t>(t) * 7919 + static_cast<uint64_t>(i) * 104729) % (bytes.size() - sizeof block);
                if (file.ReadAt(block, offset, sizeof block) != 1
                    || !std::equal(block, block + sizeof block, bytes.begin() + offset))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
