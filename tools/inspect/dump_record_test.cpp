/*
 * Builds page-text records in memory, writes them to a temporary folder and runs dump-record on
 * them as a separate process. One page serves both tests: as built, it must be listed with its
 * omissions counted, and with a byte added, it must be refused after its header is shown.
 */
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/tiff_writer.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

class DumpRecordTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const Bytes& bytes) const
    {
        std::string path = (m_dir.Path() / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the program is started.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static Bytes Page()
    {
        RecordHeaderFields header;
        header.columns = 10;
        header.rows = 20;
        header.sideWord = 1;
        header.mainBase = 40u << 16;
        // Two runs are meant to lose something. Column 11 lies outside the 10 columns, so that run
        // is skipped, and the last run starts at column 2, row 6, which 甲 already holds, so its
        // character is left out.
        return PageTextRecordWriter(header)
            .AddRuns({ { 2, 6, 3, u"甲 乙" }, { 11, 0, 3, u"丙" }, { 2, 6, 3, u"丁" } })
            .AddGlyphs({ { 1, 3, 2, 4, 1, WriteGroup4Tiff(BilevelImage(24, 30)) } })
            .Build();
    }

    TempDir m_dir;
};

TEST_F(DumpRecordTest, PrintsHeaderRunsGlyphsAndWhatWasLeftOut)
{
    ProgramResult result = RunInspect("dump-record", { Write("page.bin", Page()) });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    const std::string& out = result.standardOutput;
    // Fragments are searched for instead of comparing the whole text, so lines not named here may
    // change freely.
    for (const char* expected : { "columns 10, rows 20", "10 columns x 20 rows, strip at the left",
                                  "run 0: column 2, first row 6, flags 0x3, main text, 2 characters",
                                  "row   6  #41     甲 (U+7532)", "row   8  #42     乙 (U+4E59)",
                                  "glyph 0: from column 2 row 3 to column 1 row 4, left halves, picture 24 x 30",
                                  "left out: 1 runs, 1 characters in occupied cells" }) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    }
}

TEST_F(DumpRecordTest, ARefusedRecordShowsItsHeaderAndTheReason)
{
    Bytes page = Page();
    // The extra byte breaks the rule that the size is the block bytes plus 32, but leaves the
    // header at the front intact and printable.
    page.push_back(0);
    ProgramResult result = RunInspect("dump-record", { Write("bad.bin", page) });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardOutput.find("columns 10, rows 20"), std::string::npos);
    EXPECT_NE(result.standardError.find("record refused: the byte count is not the block bytes plus 32"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(RunInspect("dump-record", {}).exitCode, 2);
}

} // namespace
