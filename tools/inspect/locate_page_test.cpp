/*
 * Runs locate as a separate process against a small sample catalogue written to a temporary
 * folder, and compares everything it prints. Successful lookups must match line for line with
 * nothing on standard error. Refused ones must give the right exit code and message and print
 * nothing on standard output.
 */
#include "tools/fixtures/catalogue_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

namespace {

class LocateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteCatalogueFiles(m_dir.Path() / "Database", SampleCatalogue())); }

    ProgramResult Locate(const std::string& root, const std::string& page) const
    {
        return RunInspect("locate", { root, page });
    }

    // The root is the folder above "Database", since the program finds the catalogue folder by
    // itself.
    std::string Root() const { return m_dir.Path().string(); }

    TempDir m_dir;
};

TEST_F(LocateTest, PrintsTheLevelsOfAPage)
{
    // The cases differ in which neighbours exist. Flags 0x1c are 0x04 next-roll, 0x08
    // previous-roll and 0x10 next-book; 0x38 drops 0x04 and adds 0x20 previous-book. The path text
    // has four hex digits a unit, so 521d7de8002c is 初, 編 and a comma. In the cut path,
    // 2+1+2+1+15+1+2 units make the 24, and three dots follow.
    struct Case {
        const char* page;
        const char* output;
    } cases[] = {
        { "760", "page 760 0000190a\n"
                 "series 1 初編\n"
                 "section 2 史部\n"
                 "book 4 史記列傳 pages 700-780\n"
                 "roll 10 卷六十二管晏列傳 pages 744-780\n"
                 "path 初編,史部,史記列傳,卷六十二管晏列傳\n"
                 "path text 521d7de8002c53f290e8002c53f28a18521750b3002c5377516d53414e8c7ba1664f521750b3\n"
                 "flags 0x38 previous-roll next-book previous-book\n" },
        // A path cut after 24 units; the page of side f.
        { "822", "page 822 0000205f\n"
                 "series 2 續編\n"
                 "section 7 子部\n"
                 "book 5 抱朴子內篇金丹黃白仙藥論仙對俗 pages 800-840\n"
                 "roll 11 卷一暢玄論仙對俗 pages 800-840\n"
                 "path 續編,子部,抱朴子內篇金丹黃白仙藥論仙對俗,卷一...\n"
                 "path text 7e8c7de8002c5b5090e8002c62b167345b5051677bc791d14e399ec3767d4ed985e58ad64ed95c0d4fd7002c53774e00002e002e002e\n"
                 "flags 0x30 next-book previous-book\n" },
        { "430", "page 430 0000107f\n"
                 "series 1 初編\n"
                 "section 1 經部\n"
                 "book 1 周易注疏十三經本 pages 400-460\n"
                 "roll 2 卷二屯蒙需訟 pages 424-440\n"
                 "path 初編,經部,周易注疏十三經本,卷二屯蒙需訟\n"
                 "path text 521d7de8002c7d9390e8002c546866136ce8758f53414e097d93672c002c53774e8c5c6f849997008a1f\n"
                 "flags 0x1c next-roll previous-roll next-book\n" },
    };
    for (const Case& c : cases) {
        ProgramResult result = Locate(Root(), c.page);
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output);
        EXPECT_EQ(result.standardError, "");
    }
}

TEST_F(LocateTest, FailuresExplainThemselves)
{
    // This folder exists but holds no catalogue, so the command must stop at its file check,
    // before any lookup.
    TempDir empty;
    // Page 422 lies inside book 1 (400-460) but before its roll 2 starts at 424, which shows that
    // a book's range alone does not place a page. 40000000 is one above the highest number taken.
    // 0 is a valid number, so it gets as far as the catalogue and exits with 1 instead of 2.
    const InspectRefusal cases[] = {
        { { Root() }, 2, "usage" },
        { { Root(), "760", "x" }, 2, "usage" },
        { { Root(), "-1" }, 2, "no page number" },
        { { Root(), "0000190a" }, 2, "no page number" },
        { { Root(), "40000000" }, 2, "no page number" },
        { { Root(), "422" }, 1, "no roll of the catalogue holds page 422" },
        { { Root(), "0" }, 1, "no roll of the catalogue holds page 0" },
        { { empty.Path().string(), "760" }, 1, "cannot open" },
        { { "", "760" }, 1, "cannot open" },
    };
    ExpectRefusals("locate", cases, [](const InspectRefusal& c, const ProgramResult& result) {
        EXPECT_EQ(result.standardOutput, "") << c.message;
    });
}

} // namespace
