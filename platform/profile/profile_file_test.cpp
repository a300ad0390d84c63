/*
 * Checks the profile calls against real files in a temporary folder, from the returned text down
 * to the exact bytes on disk. Tests either write raw bytes and read them through the calls, or
 * write through the calls and inspect the bytes. The active code page is shared state, so the
 * fixture sets it before a test and puts the default back afterwards. Two parameterized suites
 * cover buffer cutting and number parsing; the remaining tests cover creation, encoding,
 * permissions and refused files.
 */
#include "platform/profile/profile_file.h"

#include "platform/text/code_page.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

using plat::GetPrivateProfileInt;
using plat::GetPrivateProfileString;
using plat::WritePrivateProfileString;

// Binary mode keeps line endings as given, which the byte comparisons depend on.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Gives nothing when the file can't be opened, so a comparison with expected bytes fails instead
// of matching an empty file.
std::optional<std::string> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// gtest builds a new fixture object for each test, so no test sees a file left by another.
class ProfileFileTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs under the wrong code
    // page.
    void SetUp() override { ASSERT_TRUE(plat::SetActiveCodePage(plat::kCodePageTraditionalChinese)); }
    void TearDown() override
    {
        plat::SetActiveCodePage(plat::kDefaultCodePage);
        // Let the temporary folder go even where a test took its write bits.
        std::error_code error;
        // Uses the error_code overload so that a failure here doesn't throw out of TearDown.
        std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }

    std::filesystem::path File() const { return m_dir.Path() / "qvro.ini"; }

    std::u16string Read(std::u16string_view key, std::u16string_view fallback, uint32_t size = 80)
    {
        // One unit more than the size passed on, filled with a marker, so that even size 0 has a
        // unit to inspect.
        std::u16string buffer(size + 1, u'#');
        uint32_t length = GetPrivateProfileString(u"System", key, fallback, buffer.data(), size, File());
        // With size 0 the length is 0 and the marker must still be there, which shows that not
        // even a NUL was written.
        EXPECT_EQ(buffer[length], size == 0 ? u'#' : u'\0');
        return buffer.substr(0, length);
    }

    TempDir m_dir;
};

struct CutCase {
    const char* name;
    std::u16string stored; // empty: the key is missing
    uint32_t size;
    std::u16string expected;
};

// gtest picks this up to print the case name in failure messages in place of the raw bytes of the
// struct.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ProfileBufferLimit : public ProfileFileTest, public ::testing::WithParamInterface<CutCase> {};

// The caller's buffer holds size units with the NUL; a longer value or
// default is cut, never inside a surrogate pair.
TEST_P(ProfileBufferLimit, CutsToTheBuffer)
{
    const CutCase& c = GetParam();
    if (!c.stored.empty()) {
        ASSERT_TRUE(WritePrivateProfileString(u"System", u"k", c.stored, File()));
    }
    // Longer than the small buffers, so the case without a stored value shows that a default is
    // cut as well: size 5 leaves "defa".
    std::u16string fallback = u"default text";
    EXPECT_EQ(Read(u"k", fallback, c.size), c.expected);
}

const std::u16string k100(100, u'x');

// The limits sit around 80 units: 79 fit whole, while 80 or 100 are cut to 79 to leave room for
// the NUL. The CJK case shows that the limit counts UTF-16 units, not the two bytes each character
// takes in the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileBufferLimit,
    ::testing::Values(CutCase{"Fits", u"abc", 80, u"abc"},
                      CutCase{"SeventyNineOfAHundred", k100, 80, std::u16string(79, u'x')},
                      CutCase{"EightyCjkCharacters", std::u16string(80, u'書'), 80, std::u16string(79, u'書')},
                      CutCase{"ExactlySeventyNine", std::u16string(79, u'y'), 80, std::u16string(79, u'y')},
                      CutCase{"OneUnitHoldsOnlyTheNul", u"abc", 1, u""},
                      CutCase{"NothingForSizeZero", u"abc", 0, u""},
                      CutCase{"DefaultIsCutToo", u"", 5, u"defa"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileFileTest, CutNeverSplitsASurrogatePair)
{
    // No code page of the file holds characters beyond the basic plane, so
    // such a text reaches the buffer only as a default.
    char16_t buffer[5];
    // The text is four units long. Size 4 has room for three, which would end on the high half, so
    // the whole pair is dropped.
    EXPECT_EQ(GetPrivateProfileString(u"System", u"k", u"ab\U0001F600", buffer, 4, File()), 2u);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    // One more unit of room and the pair is kept.
    EXPECT_EQ(GetPrivateProfileString(u"System", u"k", u"ab\U0001F600", buffer, 5, File()), 4u);
    EXPECT_EQ(std::u16string(buffer), u"ab\U0001F600");
}

struct IntCase {
    const char* name;
    // Without a value the key's line is left out altogether, unlike an empty string, which stores
    // "k=".
    std::optional<std::string> stored;
    int32_t expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ProfileInt : public ProfileFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProfileInt, ReadsLeadingDigits)
{
    const IntCase& c = GetParam();
    WriteBytes(File(), c.stored ? "[System]\nk=" + *c.stored + "\n" : "[System]\n");
    // The section and key differ in case from those in the file, so each case also relies on
    // matching that ignores case.
    EXPECT_EQ(GetPrivateProfileInt(u"SYSTEM", u"K", 255, File()), c.expected);
}

// "Missing" gives the default 255 but "Empty" gives 0, because the default stands in for an absent
// key and not for an unreadable number. "Blanks" depends on the document stripping blanks around
// the value, as the number parser stops at the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileInt,
    ::testing::Values(IntCase{"Missing", std::nullopt, 255}, IntCase{"Plain", "12", 12}, IntCase{"Blanks", "  7 ", 7},
                      IntCase{"TrailingText", "12abc", 12}, IntCase{"NoDigits", "abc", 0}, IntCase{"Empty", "", 0},
                      IntCase{"Negative", "-5", -5}, IntCase{"Plus", "+3", 3},
                      IntCase{"TooLarge", "99999999999", std::numeric_limits<int32_t>::max()},
                      IntCase{"TooSmall", "-99999999999", std::numeric_limits<int32_t>::min()},
                      IntCase{"Smallest", "-2147483648", std::numeric_limits<int32_t>::min()}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileFileTest, MissingFileReadsDefaultsAndIsCreatedByAWrite)
{
    EXPECT_EQ(Read(u"UserName", u"NOT SPECIFIED"), u"NOT SPECIFIED");
    EXPECT_EQ(GetPrivateProfileInt(u"System", u"BKMUSIC", 255, File()), 255);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(File()));

    ASSERT_TRUE(WritePrivateProfileString(u"System", u"UserName", u"張三", File()));
    // The second write has to join the section made by the first rather than start another.
    ASSERT_TRUE(WritePrivateProfileString(u"System", u"BKMUSIC", u"0", File()));
    // The file is in the active code page (Big5 here).
    EXPECT_EQ(ReadBytes(File()), "[System]\r\nUserName=\xB1\x69\xA4\x54\r\nBKMUSIC=0\r\n");
    EXPECT_EQ(Read(u"username", u""), u"張三");
    EXPECT_EQ(GetPrivateProfileInt(u"system", u"bkmusic", 255, File()), 0);
}

TEST_F(ProfileFileTest, TextTheCodePageCannotHoldIsNotWritten)
{
    WriteBytes(File(), "[System]\r\nUserName=A\r\n");
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"UserName", u"们", File()));
    // The code page is looked up on every call, so the same write succeeds once a page that holds
    // the character is active.
    ASSERT_TRUE(plat::SetActiveCodePage(plat::kCodePageSimplifiedChinese));
    EXPECT_TRUE(WritePrivateProfileString(u"System", u"UserName", u"们", File()));
    EXPECT_EQ(ReadBytes(File()), "[System]\r\nUserName=\xC3\xC7\r\n");
}

TEST_F(ProfileFileTest, ReadOnlyFileRefusesWrites)
{
    const std::string before = "[System]\r\nBKMUSIC=2\r\n";
    WriteBytes(File(), before);
    // Takes away all write bits, which must refuse the write even when the tests run as superuser.
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"BKMUSIC", u"3", File()));
    // Adding a new key is refused just like changing an existing one.
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"Transform", u"0", File()));
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(GetPrivateProfileInt(u"System", u"BKMUSIC", 255, File()), 2);
}

TEST_F(ProfileFileTest, ReadOnlyFolderRefusesANewFile)
{
    // The folder can still be searched, so what stops the write is the missing write bit. TearDown
    // gives it back.
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"k", u"v", File()));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(ProfileFileTest, WriteKeepsPermissionBitsAndOtherBytes)
{
    // A line the code page cannot decode survives a write of another key.
    const std::string odd = "x=\xFF\xFE";
    WriteBytes(File(), "[System]\n" + odd + "\nk=1\n");
    // Differs from the 0644 used for new files, so a writer that fell back to that mode would be
    // noticed.
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileString(u"System", u"k", u"2", File()));
    // The lone LF endings stay too, although a newly created file gets CRLF.
    EXPECT_EQ(ReadBytes(File()), "[System]\n" + odd + "\nk=2\n");
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ProfileFileTest, WriterCreatesNoFolder)
{
    std::filesystem::path nested = m_dir.Path() / "missing" / "qvro.ini";
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"k", u"v", nested));
    EXPECT_FALSE(std::filesystem::exists(nested.parent_path()));
    // An empty path is turned down before anything touches the file system.
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"k", u"v", {}));
}

// A file too large to be a settings file, or a path that is no file, reads
// as empty and is never written over.
TEST_F(ProfileFileTest, UnusableFilesAreLeftAlone)
{
    // The 13 bytes of header push the file just past the limit of 1048576.
    std::string large = "[System]\nk=1\n" + std::string(plat::kMaxProfileFileBytes, ';');
    WriteBytes(File(), large);
    // The key lies within the first bytes, so getting the default shows that the file was refused
    // whole and not read in part.
    EXPECT_EQ(Read(u"k", u"none"), u"none");
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"k", u"2", File()));
    EXPECT_EQ(ReadBytes(File())->size(), large.size());

    std::filesystem::path folder = m_dir.Path() / "folder.ini";
    std::filesystem::create_directory(folder);
    char16_t buffer[8];
    EXPECT_EQ(GetPrivateProfileString(u"System", u"k", u"none", buffer, 8, folder), 4u);
    EXPECT_FALSE(WritePrivateProfileString(u"System", u"k", u"2", folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ProfileFileTest, LargestFileIsStillRead)
{
    std::string head = "[System]\nk=1\n";
    // Fills the file to exactly the limit, the largest size the reader accepts.
    WriteBytes(File(), head + std::string(plat::kMaxProfileFileBytes - head.size(), ';'));
    EXPECT_EQ(Read(u"k", u"none"), u"1");
}

} // namespace
