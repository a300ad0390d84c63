/*
 * Runs the packet2pgm command on packets built in a temporary folder and compares the picture it
 * writes byte for byte. The fixture draws two one-bit planes and stores them as entry.pkt. The
 * first test works out the expected grey bytes from those same planes; the second derives damaged
 * or mismatched packets from them and checks exit code and message.
 */
#include "tools/fixtures/image_packet_writer.h"
#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

class PacketToPgmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Diagonal bands over 11 x 6 pixels, different in each plane.
        m_first = BilevelImage(11, 6, false);
        m_second = BilevelImage(11, 6, false);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                // The periods 2 and 3 make the top row alone hold all four combinations: x = 0
                // sets both planes, 1 neither, 2 only the first, 3 only the second.
                m_first.Set(x, y, (x + y) % 2 == 0);
                m_second.Set(x, y, (x + 2 * y) % 3 == 0);
            }
        ASSERT_TRUE(WriteFileBytes(Path("entry.pkt"), BuildFourGreyPacket(m_first, m_second)));
    }

    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }

    Bytes Read(const char* name) const
    {
        // A file that is missing reads as no bytes, so an output that was never written shows up
        // as a mismatch.
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempDir m_dir;
    BilevelImage m_first;
    BilevelImage m_second;
};

TEST_F(PacketToPgmTest, WritesTheFourGreyPictureTopRowFirst)
{
    ProgramResult result = RunInspect("packet2pgm", { Path("entry.pkt"), Path("entry.pgm") });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    std::string header = "P5\n11 6\n255\n";
    Bytes expected(header.begin(), header.end());
    // The second plane weighs twice the first, so the grey values are 0, 85, 170 and 255. With 66
    // pixel bytes after the header, the comparison also catches a missing or extra byte at the
    // end.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x)
            expected.push_back(static_cast<uint8_t>(85 * (m_first.IsWhite(x, y) + 2 * m_second.IsWhite(x, y))));
    EXPECT_EQ(Read("entry.pgm"), expected);
    EXPECT_NE(result.standardOutput.find("11 x 6"), std::string::npos);
}

TEST_F(PacketToPgmTest, FailuresExplainThemselves)
{
    PacketKey otherKey {};
    ASSERT_TRUE(WriteFileBytes(Path("other-key.pkt"), BuildFourGreyPacket(m_first, m_second, otherKey)));
    Bytes cut = Read("entry.pkt");
    cut.resize(cut.size() - 1);
    ASSERT_TRUE(WriteFileBytes(Path("cut.pkt"), cut));
    ASSERT_TRUE(WriteFileBytes(Path("sizes.pkt"), BuildFourGreyPacket(m_first, BilevelImage(11, 5))));
    const InspectRefusal cases[] = {
        { { Path("entry.pkt") }, 2, "usage" },
        { { Path("absent.pkt"), Path("out.pgm") }, 1, "cannot read" },
        { { Path("cut.pkt"), Path("out.pgm") }, 1, "runs past the end" },
        { { Path("other-key.pkt"), Path("out.pgm") }, 1, "another key" },
        { { Path("sizes.pkt"), Path("out.pgm") }, 1, "differ in size" },
        { { Path("entry.pkt"), Path("no-such-dir/out.pgm") }, 1, "cannot write" },
    };
    // A refused run must not leave an output file behind, not even an empty one.
    ExpectRefusals("packet2pgm", cases, [&](const InspectRefusal& c, const ProgramResult&) {
        EXPECT_FALSE(std::filesystem::exists(Path("out.pgm"))) << c.message;
    });
}

} // namespace
