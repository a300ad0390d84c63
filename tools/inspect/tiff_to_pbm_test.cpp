/*
 * Runs the tiff2pbm command on small TIFF files made in a temporary folder. The fixture draws one
 * picture and stores it twice, as a plain Group 4 TIFF and with its bytes substituted. Both must
 * decode to the PBM that EncodePbm gives for the picture itself, and the failure cases check exit
 * codes and messages.
 */
#include "tools/fixtures/page_image_substituter.h"
#include "tools/fixtures/pbm_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

class TiffToPbmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With 45 pixels a row ends inside a byte. The single black pixel at 44, 8 is the last of
        // the last row, so a decoder that loses the final column or row is noticed.
        m_image = BilevelImage(45, 9);
        m_image.FillRun(2, 3, 40, false);
        m_image.Set(44, 8, false);
        m_plain = WriteGroup4Tiff(m_image, { TiffByteOrder::Big, 4, 2, 0 });
        Write("plain.tif", m_plain);
        Write("stored.tif", SubstitutePageImage(m_plain));
    }

    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }

    void Write(const char* name, const Bytes& bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a command reads it.
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes Read(const char* name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ProgramResult Inspect(const std::vector<std::string>& args) const { return RunInspect("tiff2pbm", args); }

    TempDir m_dir;
    BilevelImage m_image;
    Bytes m_plain;
};

TEST_F(TiffToPbmTest, WritesBlackAsOne)
{
    ProgramResult result = Inspect({ Path("plain.tif"), Path("out.pbm") });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    Bytes pbm = Read("out.pbm");
    EXPECT_EQ(pbm, EncodePbm(m_image));
    // Row 2 of 6 bytes after the 9-byte header "P4\n45 9\n": pixels 3 to 39 black.
    ASSERT_EQ(pbm.size(), 8u + 9 * 6);
    // Byte 20 is the first of row 2. Its pixels 0 to 2 are white and 3 to 7 black, which gives the
    // bits 00011111.
    EXPECT_EQ(pbm[8 + 2 * 6], 0x1F);
}

TEST_F(TiffToPbmTest, UndoesTheSubstitutionWhenAsked)
{
    ProgramResult result = Inspect({ Path("stored.tif"), Path("out.pbm"), "--substituted" });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(Read("out.pbm"), EncodePbm(m_image));

    // The same file without the option must fail at the byte order mark, which shows that the
    // success above came from undoing the substitution.
    result = Inspect({ Path("stored.tif"), Path("out2.pbm") });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("not a TIFF file"), std::string::npos) << result.standardError;
}

TEST_F(TiffToPbmTest, FailuresExplainThemselves)
{
    EXPECT_EQ(Inspect({ Path("plain.tif") }).exitCode, 2);
    ProgramResult missing = Inspect({ Path("absent.tif"), Path("out.pbm") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.standardError.find("cannot read"), std::string::npos);

    // Twelve bytes keep the 8-byte TIFF header, so the byte order is accepted, but the four bytes
    // left cannot hold even one 12-byte directory entry.
    Write("short.tif", Bytes(m_plain.begin(), m_plain.begin() + 12));
    ProgramResult bad = Inspect({ Path("short.tif"), Path("out.pbm") });
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.standardError.find("directory"), std::string::npos) << bad.standardError;
}

} // namespace
