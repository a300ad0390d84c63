/*
 * Writes the whole catalogue into temporary folders and checks the files from the reader's side:
 * sizes and depths, hot spots, icon headers, names and repeatability. The fixture writes once for
 * its suite, and its tests only read that shared tree and result. The remaining tests use folders
 * of their own to provoke a failed write and to drive the command line through RunSkins, comparing
 * exit codes and text.
 */
#include "tools/skins/skin_writer.h"

#include "tools/skins/skin_listing.h"
#include "tools/skins/skins_program.h"
#include "tools/fixtures/temp_dir.h"

#include "platform/gdi/bmp_file.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/text/ascii_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace skins {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps line ends untranslated, which the byte comparisons need. A file that
    // cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Every file below folder by its path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = ReadAll(e.path());
    return files;
}

// One write serves every test of the fixture, so a test must not change anything below s_output.
class SkinWriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A pointer ties the TempDir to the suite's set-up and tear-down instead of the program's
        // static objects. It must exist before the next line asks for its path.
        s_output = new TempDir;
        s_result = WriteSkins(Catalog(), OutputLayout(s_output->Path()));
    }
    static void TearDownTestSuite()
    {
        delete s_output;
        s_output = nullptr;
    }
    static SkinRoots Roots() { return OutputLayout(s_output->Path()); }

    static TempDir* s_output;
    static WriteResult s_result;
};

TempDir* SkinWriterTest::s_output = nullptr;
WriteResult SkinWriterTest::s_result;

// The programs resolve each name below their folder ignoring case, as the
// reader does, and load it as a DIB section at its own size.
TEST_F(SkinWriterTest, EveryEntryLoadsBackAtItsSizeAndDepth)
{
    ASSERT_TRUE(s_result.Ok()) << s_result.error;
    for (const SkinEntry& e : Catalog().entries) {
        SCOPED_TRACE(e.path);
        std::optional<fs::path> path = plat::ResolvePath(Roots().Of(e.root), e.path);
        // An ASSERT, because the path is dereferenced below. It ends the test at the first missing
        // file, while the EXPECTs on size and depth let the loop go on to the next entry.
        ASSERT_TRUE(path && fs::is_regular_file(*path));
        plat::Bitmap bitmap = plat::LoadImageFromFile(*path);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap.Surface()->Width(), e.width);
        EXPECT_EQ(bitmap.Surface()->Height(), e.height);
        EXPECT_EQ(bitmap.Surface()->BitsPerPixel(), e.bitsPerPixel);
    }
}

TEST_F(SkinWriterTest, CursorsHaveTheirHotSpotAndIconsTheirFile)
{
    for (const SkinCursor& c : Catalog().cursors) {
        std::optional<fs::path> path = plat::ResolvePath(Roots().Of(c.root), c.HotspotPath());
        ASSERT_TRUE(path);
        std::istringstream line(ReadAll(*path));
        // Reading from an empty file leaves both variables untouched, so starting at -1 makes it
        // fail even for a hot spot at (0, 0).
        int x = -1;
        int y = -1;
        line >> x >> y;
        EXPECT_EQ(x, c.hotspot.x) << c.HotspotPath();
        EXPECT_EQ(y, c.hotspot.y) << c.HotspotPath();
    }
    for (const SkinIcon& i : Catalog().icons) {
        std::optional<fs::path> path = plat::ResolvePath(Roots().Of(i.root), i.path);
        ASSERT_TRUE(path);
        std::string bytes = ReadAll(*path);
        // An icon file starts with a 6-byte header and a 16-byte directory entry for each picture,
        // so 22 bytes is the least that can describe one.
        ASSERT_GE(bytes.size(), 22u) << i.path;
        // The explicit length is needed because the literal begins with a NUL, where the plain
        // constructor would stop. The bytes are a zero word, then type 1 for an icon, low byte
        // first.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << i.path;
    }
}

// One file per name: nothing overwritten, nothing stray, and folders that
// differ only in letter case ("Image", "image") are one folder.
TEST_F(SkinWriterTest, WritesOneFilePerNameIntoOneFolderPerName)
{
    std::map<std::string, std::string> files = Tree(s_output->Path());
    // Two catalogue items with the same path would leave fewer files on disk than the catalogue
    // has items, and a stray file would leave more. Together the two comparisons catch both.
    EXPECT_EQ(int(files.size()), s_result.files);
    EXPECT_EQ(s_result.files,
        int(Catalog().entries.size() + Catalog().cursors.size() + Catalog().icons.size()));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(s_output->Path())) {
        if (!e.is_directory())
            continue;
        // A fresh set for each folder, since the same name may occur in different folders.
        // Insertion fails when a sibling's lowered name is already there, as with "Image" beside
        // "image".
        std::set<std::string> folded;
        for (const fs::directory_entry& child : fs::directory_iterator(e.path()))
            EXPECT_TRUE(folded.insert(plat::AsciiLowered(child.path().filename().string())).second) << child.path();
    }
    EXPECT_TRUE(fs::is_directory(s_output->Path() / "install" / "Image" / "menu" / "popup"));
    EXPECT_TRUE(fs::is_directory(s_output->Path() / "setup" / "InstallImage" / "4"));
}

TEST_F(SkinWriterTest, WritesTheSameBytesEveryTime)
{
    TempDir again;
    WriteResult result = WriteSkins(Catalog(), OutputLayout(again.Path()));
    ASSERT_TRUE(result.Ok()) << result.error;
    std::map<std::string, std::string> first = Tree(s_output->Path());
    std::map<std::string, std::string> second = Tree(again.Path());
    // Equal counts, together with every first name being found in the second tree, mean that the
    // two sets of names are the same.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
}

TEST(SkinWriter, ReportsTheFileItCannotWrite)
{
    TempDir dir;
    // A plain file takes the folder's name, so no folder can be created there. The temporary
    // stream closes at the end of the statement, before the write starts.
    std::ofstream(dir.Path() / "install") << "a file where the installation folder belongs";
    WriteResult result = WriteSkins(Catalog(), OutputLayout(dir.Path()));
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(Catalog().entries.front().path), std::string::npos) << result.error;
}

TEST(SkinsProgram, ArgumentsAndExitCodes)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;   // on stdout or stderr
    };
    // The order matters: the fourth case writes Ost_Logo.bmp, and the fifth then asks for a folder
    // below that file, which cannot be created.
    const Case cases[] = {
        { {}, 1, "usage" },
        { { "a", "b" }, 1, "usage" },
        { { "--bogus" }, 1, "unknown option" },
        { { (dir.Path() / "out").string() }, 0, "wrote" },
        { { (dir.Path() / "out" / "install" / "Image" / "Ost_Logo.bmp" / "below").string() }, 2, "cannot write" },
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunSkins(c.args, out, err), c.code) << c.says;
        EXPECT_NE((out.str() + err.str()).find(c.says), std::string::npos) << out.str() << err.str();
    }
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "out" / "install" / "Image" / "Ost_Logo.bmp"));
}

TEST(SkinsProgram, ListsOneLinePerFile)
{
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunSkins({ "--list" }, out, err), 0);
    std::string listing = out.str();
    // Counting line ends means that a heading, or a last line without its newline, would fail the
    // test.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'),
        std::ptrdiff_t(Catalog().entries.size() + Catalog().cursors.size() + Catalog().icons.size()));
    EXPECT_NE(listing.find("installation\tImage\\Dialog\\Logon\\Ok1.bmp\t84 x 46\t24\tbutton"), std::string::npos);
}

// The resource tables that the control developers read are the ones the
// generator writes.
TEST(SkinsProgram, ResourceTablesMatchResourcesMd)
{
    // The test needs this variable to name the source tree; the assertion stops it before a path
    // is built from null.
    const char* source = std::getenv("QVRO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string document = ReadAll(fs::path(source) / "tools" / "skins" / "resources.md");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunSkins({ "--resources" }, out, err), 0);
    // The whole output must occur as one unbroken run, so the document may have text before and
    // after the tables but not between them.
    EXPECT_NE(document.find(out.str()), std::string::npos)
        << "tools/skins/resources.md is out of date; its tables are `qvro-skins --resources`";
}

} // namespace
} // namespace skins
