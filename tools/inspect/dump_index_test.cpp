/*
 * Runs dump-index as a separate process on index and string files in a temporary folder, and
 * compares exit code and printed text. The fixture writes a sample lookup set before each test,
 * and the layout test reads it back by file stem and type number. The catalogue test adds its own
 * pair of damaged files to the same folder. The last test holds the refusals to empty standard
 * output, so an error cannot leave half a listing behind.
 */
#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/lookup_set_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

namespace {

class DumpIndexTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteLookupFileSet(m_dir.Path(), SampleLookupSet())); }

    std::string Path(const std::string& name) const { return (m_dir.Path() / name).string(); }

    ProgramResult Dump(const std::string& name, const std::string& type) const
    {
        return RunInspect("dump-index", { Path(name + ".idx"), Path(name + ".dat"), type });
    }

    TempDir m_dir;
};

TEST_F(DumpIndexTest, ListsTheRecordsOfEachLayout)
{
    // The four record sizes differ (12, 20, 16 and 24 bytes), so reading a file with another row's
    // layout would upset the closing line as well as the fields.
    struct Case {
        std::string name;
        std::string type;
        std::string output;
    } cases[] = {
        { "authdyn", "21", "0\t1\t孔丘\n1\t1\t老聃\n2\t2\t呂不韋\n3\t3\t王充\n4\t3\t班固\n5 records of 12 bytes\n" },
        { "oldhanzi", "4", "0\t4\t水\t沒\n1\t8\t言\t說\n2\t3\t木\t李\n3 records of 20 bytes\n" },
        { "authzyc", "19", "0\tㄎ\t孔丘\n1\tㄌ\t呂不韋\n2 records of 16 bytes\n" },
        { "authpy", "18", "0\tK\tong\t孔丘\n1\tL\tǚ\t呂不韋\n2\tL\tao\t老聃\n3 records of 24 bytes\n" },
    };
    for (const Case& c : cases) {
        ProgramResult result = Dump(c.name, c.type);
        // ASSERT leaves the test at the first failed run, while the EXPECT on the text lets the
        // remaining layouts be compared.
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output) << c.name;
    }
}

TEST_F(DumpIndexTest, ShowsCatalogueRecordsAndDamage)
{
    // The second record points at offset 90, outside the string file, so its row must show a
    // placeholder with offset and length and still print its other fields.
    IndexFileBytes files = BuildIndexFiles({ { 1, 4000, 1, 2, 0, std::u16string(u"史記"), 1, 3, 0 },
                                             { 2, 4100, 1, 2, 0, IndexTextRef { 90, 4 }, 4, 5, 1 } });
    // Two 40-byte records and this byte make 81 bytes: two whole records and a remainder of 1,
    // which is reported without failing the command.
    files.records.push_back(0xAB); // a partial record
    ASSERT_TRUE(WriteFileBytes(Path("book.idx"), files.records));
    ASSERT_TRUE(WriteFileBytes(Path("book.dat"), files.strings));
    ProgramResult result = Dump("book", "book");
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "0\t1\t4000\t1\t2\t0\t史記\t1\t3\t0\n"
                                     "1\t2\t4100\t1\t2\t0\t<no text at 90, length 4>\t4\t5\t1\n"
                                     "2 records of 40 bytes, 1 trailing bytes ignored, 1 texts outside the string file\n");
}

TEST_F(DumpIndexTest, FailuresExplainThemselves)
{
    // Types 0 and 22 lie just outside the numbers taken, as 21 is accepted above. Bad arguments
    // exit with 2, files that cannot be opened with 1.
    const InspectRefusal cases[] = {
        { { Path("hnradn.idx"), Path("hnradn.dat") }, 2, "usage" },
        { { Path("hnradn.idx"), Path("hnradn.dat"), "0" }, 2, "no record type" },
        { { Path("hnradn.idx"), Path("hnradn.dat"), "22" }, 2, "no record type" },
        { { Path("hnradn.idx"), Path("hnradn.dat"), "1x" }, 2, "no record type" },
        { { Path("hnradn.idx"), Path("hnradn.dat"), "" }, 2, "no record type" },
        { { Path("absent.idx"), Path("hnradn.dat"), "1" }, 1, "cannot open" },
        { { Path("hnradn.idx"), Path("absent.dat"), "1" }, 1, "cannot open" },
    };
    ExpectRefusals("dump-index", cases, [](const InspectRefusal& c, const ProgramResult& result) {
        EXPECT_EQ(result.standardOutput, "") << c.message;
    });
}

} // namespace
