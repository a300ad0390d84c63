/*
 * Checks the folder names made from document names, the numbering of job folders and the manifest
 * text, using a temporary directory for the parts that touch the disk.
 */
#include "platform/print/print_job_folder.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace plat {
namespace {

TEST(PrintJobFolderTest, DocumentNamesBecomePlainFileNames)
{
    // "../../etc/passwd" first becomes "_etc_passwd", as the run of dots and slashes joins into
    // one '_', and then loses the leading '_'. A name with nothing to keep shrinks to nothing and
    // falls back to "document".
    struct Case {
        std::u16string name;
        std::string folder;
    } cases[] = {
        { u"QVRODOCIMAGE", "QVRODOCIMAGE" },
        { u"QVRO DOCUMENT DATUM", "QVRO_DOCUMENT_DATUM" },
        { u"../../etc/passwd", "etc_passwd" },
        { u"a\\b:c*d?e", "a_b_c_d_e" },
        { u"..", "document" },
        { u"", "document" },
        { u"文本頁", "document" },
        { u"Plavex 文本", "Plavex" },
        { std::u16string(100, u'x'), std::string(48, 'x') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeJobName(c.name), c.folder);
}

TEST(PrintJobFolderTest, EachJobGetsANewFolderAndAManifest)
{
    TempDir dir;
    auto first = CreateJobFolder(dir.Path() / "spool", "doc");
    // The same base and name again: "doc-1" exists by now, so the search moves on to 2.
    auto second = CreateJobFolder(dir.Path() / "spool", "doc");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "doc-1");
    EXPECT_EQ(second->filename(), "doc-2");

    JobManifest m;
    // The newline must come out as a blank, or "lines" would stand on a line of its own.
    m.document = "two\nlines";
    m.state = "complete";
    m.sheets = { "sheet-001.png" };
    ASSERT_TRUE(WriteJobManifest(*first, m));
    std::ifstream in(*first / "manifest.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("document=two lines\n"), std::string::npos);
    EXPECT_NE(text.str().find("sheets=1\nsheet=sheet-001.png\n"), std::string::npos);
    EXPECT_NE(text.str().find("state=complete\n"), std::string::npos);

    // A file where the output folder should be.
    std::ofstream(dir.Path() / "blocked") << "x";
    EXPECT_FALSE(CreateJobFolder(dir.Path() / "blocked", "doc"));
}

} // namespace
} // namespace plat
