/*
 * Runs the file writers and the size query against real files in a temporary directory. The
 * fixture points the system root at that directory, and its helpers write and read files through
 * standard streams, so the code under test is not used to check itself. The writers share one
 * table of calls and expected bytes, which the parameterised tests go through; bad arguments and
 * file sizes have tests of their own.
 */
#include "common/file_helpers.h"

#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetSystemRoot(m_root.Path()); }
    // TearDown runs before m_root is destroyed, so the setting is replaced while the directory
    // object still exists.
    void TearDown() override { plat::SetSystemRoot({}); }

    static std::string Contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static void Put(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    TempDir m_root;
};

struct Writer {
    const char* name;
    std::function<int32_t(const std::filesystem::path&)> write;
    std::string bytes;
};

// The explicit length keeps the leading zero byte, at which a plain C string would end.
const std::string kBinary("\x00\x01\r\n\xFF", 5);

// In the Unicode entry, A gives 41 00 and U+6587 gives 87 65 after the mark, six bytes in all; the
// length is spelt out because of the 00.
const Writer kWriters[] = {
    {"Binary", [](const auto& path) { return WriteBinaryFile(path, kBinary.data(), 5); }, kBinary},
    {"BinaryNothing", [](const auto& path) { return WriteBinaryFile(path, nullptr, 0); }, ""},
    {"Text", [](const auto& path) { return WriteTextFile(path, "line\nnext\r\n"); }, "line\nnext\r\n"},
    {"Unicode", [](const auto& path) { return WriteUnicodeFile(path, u"A\u6587"); }, std::string("\xFF\xFE\x41\x00\x87\x65", 6)},
    {"UnicodeEmpty", [](const auto& path) { return WriteUnicodeFile(path, u""); }, "\xFF\xFE"},
};

class FileWriterTest : public FileHelpersTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(FileWriterTest, ReplacesTheFileWithExactlyItsBytes)
{
    std::filesystem::path path = plat::TempFolder() / "out.bin";
    // The old content is longer than any expected result, so a writer that did not truncate would
    // leave a tail of it.
    Put(path, std::string(100, 'o'));
    ASSERT_EQ(GetParam().write(path), 1);
    EXPECT_EQ(Contents(path), GetParam().bytes);
}

TEST_P(FileWriterTest, FailsWhenTheFileCannotBeOpenedOrFilled)
{
    EXPECT_EQ(GetParam().write(plat::TempFolder() / "no folder" / "out.bin"), 0);
    EXPECT_EQ(GetParam().write(plat::TempFolder()), 0); // a folder
    // With no bytes there is nothing to flush, so an empty write to the device succeeds.
    if (!GetParam().bytes.empty()) {
        // A device that takes no byte: the failure shows when the close flushes.
        EXPECT_EQ(GetParam().write("/dev/full"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, FileWriterTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

TEST_F(FileHelpersTest, BadArgumentsWriteNothing)
{
    std::filesystem::path path = plat::TempFolder() / "never.bin";
    EXPECT_EQ(WriteBinaryFile(path, "x", -1), 0);
    EXPECT_EQ(WriteBinaryFile(path, nullptr, 3), 0);
    EXPECT_EQ(WriteTextFile(path, nullptr), 0);
    EXPECT_EQ(WriteUnicodeFile(path, nullptr), 0);
    // Opening for writing would have created the file, so its absence shows that the arguments
    // were refused first.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileHelpersTest, FileSizeOfWhatCanBeOpened)
{
    std::filesystem::path folder = plat::TempFolder();
    Put(folder / "five", "12345");
    Put(folder / "empty", "");
    std::filesystem::create_symlink(folder / "five", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(GetFileSizeByPath(folder / "five"), 5);
    EXPECT_EQ(GetFileSizeByPath(folder / "empty"), 0);
    EXPECT_EQ(GetFileSizeByPath(folder / "link"), 5);
    EXPECT_EQ(GetFileSizeByPath(folder / "absent"), -1);
    EXPECT_EQ(GetFileSizeByPath(folder), -1);
    EXPECT_EQ(GetFileSizeByPath(folder / "pipe"), -1); // refused, not waited on
}

TEST_F(FileHelpersTest, FileSizeBeyond32BitsIsRefused)
{
    std::filesystem::path path = plat::TempFolder() / "sparse";
    Put(path, "");
    std::error_code error;
    // 2147483648 is the smallest size refused; the sum is formed in uintmax_t because it does not
    // fit a signed 32-bit integer.
    std::filesystem::resize_file(path, uintmax_t{INT32_MAX} + 1, error);
    if (error)
        GTEST_SKIP() << "no sparse file of 2 GiB here";
    EXPECT_EQ(GetFileSizeByPath(path), -1);
    // One byte less is the largest size accepted.
    std::filesystem::resize_file(path, INT32_MAX);
    EXPECT_EQ(GetFileSizeByPath(path), INT32_MAX);
}

} // namespace
