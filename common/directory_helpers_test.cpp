/*
 * Runs both helpers on a small real tree in a temporary root, with links that lead to a folder and
 * a file outside it. Large sizes or a followed link would show up in the totals, and the outside
 * file must survive a deletion. One test protects a folder's entries against removal, and TearDown
 * lifts that protection again before the temporary root is cleaned up.
 */
#include "common/directory_helpers.h"

#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DirectoryHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSystemRoot(m_root.Path());
        m_folder = plat::TempFolder() / "tree";
        fs::create_directories(m_folder / "sub" / "deeper");
        fs::create_directories(m_folder / "empty");
        Put(m_folder / "a.txt", 10);
        Put(m_folder / "sub" / "b.bin", 200);
        Put(m_folder / "sub" / "deeper" / "c", 3000);
        // Outside the tree: reachable only through links.
        fs::create_directories(plat::TempFolder() / "outside");
        Put(plat::TempFolder() / "outside" / "big", 50000);
        fs::create_symlink(plat::TempFolder() / "outside", m_folder / "sub" / "to-folder");
        fs::create_symlink(plat::TempFolder() / "outside" / "big", m_folder / "to-file");
    }
    void TearDown() override
    {
        // The flag goes first, since an immutable folder refuses a change of mode. After a test
        // that deleted `sub` both calls simply fail, the second reporting into m_ignored instead
        // of throwing.
        SetImmutable(m_folder / "sub", false);
        fs::permissions(m_folder / "sub", fs::perms::owner_all, fs::perm_options::add, m_ignored);
        plat::SetSystemRoot({});
    }

    // Makes the entries of `folder` impossible to remove: by taking away
    // the write permission, or for the superuser, whom permissions do not
    // stop, by the file system's immutable flag. False when neither works.
    static bool ProtectEntries(const fs::path& folder)
    {
        if (::geteuid() != 0) {
            // Removing an entry needs write permission on the folder that holds it, so this
            // shields the direct entries of `folder` but not the contents of its sub-folders.
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
            return true;
        }
        return SetImmutable(folder, true);
    }

    static bool SetImmutable(const fs::path& folder, bool on)
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // The bit is flipped only when it differs from the wanted state, so a folder already in
        // that state succeeds without the privileged call that sets flags.
        if (ok && on != ((flags & FS_IMMUTABLE_FL) != 0)) {
            flags ^= FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    // The stream is a temporary that closes at the end of the statement, so the full size is there
    // when a test measures it.
    static void Put(const fs::path& path, size_t bytes) { std::ofstream(path, std::ios::binary) << std::string(bytes, 'x'); }

    TempDir m_root;
    fs::path m_folder;
    std::error_code m_ignored;
};

TEST_F(DirectoryHelpersTest, SizeAddsTheFilesOfEveryFolderButNotThroughLinks)
{
    // 10 + 200 + 3000; each link followed would add 50000.
    EXPECT_EQ(GetDirectorySize(m_folder), 3210);
    EXPECT_EQ(GetDirectorySize(m_folder / "sub"), 3200);
    EXPECT_EQ(GetDirectorySize(m_folder / "empty"), 0);
    EXPECT_EQ(GetDirectorySize(m_folder / "absent"), 0);
    EXPECT_EQ(GetDirectorySize(m_folder / "a.txt"), -1); // not a folder
}

// One entry whose size cannot be had ends the whole call.
TEST_F(DirectoryHelpersTest, SizeThatCannotBeToldIsMinusOne)
{
    // The pipe lies two folders down, so its -1 has to travel up through `deeper` and `sub`.
    ASSERT_EQ(::mkfifo((m_folder / "sub" / "deeper" / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(GetDirectorySize(m_folder), -1);
    EXPECT_EQ(GetDirectorySize(m_folder / "empty"), 0);
}

TEST_F(DirectoryHelpersTest, SizeBeyond32BitsIsMinusOne)
{
    std::error_code error;
    for (const char* name : {"half1", "half2"}) {
        std::ofstream(m_folder / "empty" / name).close();
        // Where sparse files are supported, growing an empty file takes up almost no disk space.
        fs::resize_file(m_folder / "empty" / name, uintmax_t{1} << 30, error);
        if (error)
            GTEST_SKIP() << "no sparse files here";
    }
    EXPECT_EQ(GetDirectorySize(m_folder / "empty"), -1); // 2^31 bytes
    // One byte less makes 2^31 - 1, the largest total that is still returned.
    fs::resize_file(m_folder / "empty" / "half2", (uintmax_t{1} << 30) - 1);
    EXPECT_EQ(GetDirectorySize(m_folder / "empty"), INT32_MAX);
}

TEST_F(DirectoryHelpersTest, DeleteRemovesTheTreeAndOnlyTheTree)
{
    // The trailing slash must not keep the folder itself from going.
    EXPECT_EQ(DeleteDirectoryTree(m_folder.string() + "/"), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder)));
    EXPECT_TRUE(fs::exists(plat::TempFolder() / "outside" / "big")) << "a link is removed, not followed";
    EXPECT_EQ(DeleteDirectoryTree(m_folder), 1); // nothing left to do
}

TEST_F(DirectoryHelpersTest, DeleteLeavesWhatCannotBeRemovedAndTakesTheRest)
{
    if (!ProtectEntries(m_folder / "sub"))
        GTEST_SKIP() << "this file system has no immutable flag for the superuser";
    EXPECT_EQ(DeleteDirectoryTree(m_folder), 1);
    // b.bin and `deeper` are direct entries of the protected folder and stay, though the file
    // inside `deeper` can still go.
    EXPECT_TRUE(fs::exists(m_folder / "sub" / "b.bin"));
    EXPECT_TRUE(fs::exists(m_folder / "sub" / "deeper"));
    EXPECT_FALSE(fs::exists(m_folder / "a.txt"));
    EXPECT_FALSE(fs::exists(m_folder / "empty"));
}

} // namespace
