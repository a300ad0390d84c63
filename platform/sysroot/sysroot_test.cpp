/*
 * Checks how the root is chosen and which folders follow from it, using a temporary directory held
 * by the fixture. The root is process-wide state, kept in the environment and in an override, so
 * the fixture clears both before a test and restores the environment afterwards. The last test
 * changes the runtime folder on disk and calls the function again after each change.
 */
#include "platform/sysroot/sysroot.h"

#include "tools/fixtures/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test starts with neither the in-process root nor QVRO_SYSROOT set and
// puts both back afterwards.
class SysrootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied because unsetenv may invalidate the pointer from getenv; the optional
        // keeps a variable set to nothing apart from an unset one.
        if (const char* text = std::getenv("QVRO_SYSROOT"))
            m_saved_env = text;
        unsetenv("QVRO_SYSROOT");
        plat::SetSystemRoot({});
    }
    void TearDown() override
    {
        if (m_saved_env)
            setenv("QVRO_SYSROOT", m_saved_env->c_str(), 1);
        else
            unsetenv("QVRO_SYSROOT");
        plat::SetSystemRoot({});
    }

    std::optional<std::string> m_saved_env;
    TempDir m_dir;
};

// The folders whose functions only compute a path; the two that create theirs are left out so that
// the existence check can use this list.
std::vector<std::filesystem::path> PathFolders()
{
    return {plat::WindowsFolder(), plat::SystemFolder(), plat::FontsFolder(), plat::ProgramFilesFolder(),
            plat::RegistryFolder()};
}

TEST_F(SysrootTest, WithoutARootEveryLocationIsEmptyAndTheProblemIsNamed)
{
    EXPECT_TRUE(plat::SystemRoot().empty());
    EXPECT_NE(plat::SystemRootProblem().find("QVRO_SYSROOT"), std::string::npos);
    for (const std::filesystem::path& folder : PathFolders())
        EXPECT_TRUE(folder.empty());
    EXPECT_TRUE(plat::TempFolder().empty());
    EXPECT_TRUE(plat::RuntimeFolder().empty());

    setenv("QVRO_SYSROOT", "relative/root", 1);
    EXPECT_TRUE(plat::SystemRoot().empty());
    EXPECT_NE(plat::SystemRootProblem().find("absolute"), std::string::npos);
    EXPECT_TRUE(plat::TempFolder().empty());
}

TEST_F(SysrootTest, TakesTheRootFromTheEnvironmentUnlessTheProcessSetOne)
{
    TempDir other;
    // The added slash must be gone from the result, since path comparison treats "/a/" and "/a" as
    // different.
    setenv("QVRO_SYSROOT", (m_dir.Path().string() + "/").c_str(), 1);
    EXPECT_EQ(plat::SystemRoot(), m_dir.Path());
    EXPECT_EQ(plat::SystemRootProblem(), "");

    plat::SetSystemRoot(other.Path());
    EXPECT_EQ(plat::SystemRoot(), other.Path());
    plat::SetSystemRoot({});
    EXPECT_EQ(plat::SystemRoot(), m_dir.Path());
}

TEST_F(SysrootTest, NamedFoldersAreDistinctAndBelowTheRootAndOnlyWorkingFoldersAreCreated)
{
    plat::SetSystemRoot(m_dir.Path());
    std::vector<std::filesystem::path> folders = PathFolders();
    folders.push_back(plat::TempFolder());
    folders.push_back(plat::RuntimeFolder());
    for (size_t i = 0; i < folders.size(); ++i) {
        ASSERT_FALSE(folders[i].empty()) << i;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // the slash rules out a sibling whose name merely starts like the root's.
        EXPECT_EQ(folders[i].string().rfind(m_dir.Path().string() + "/", 0), 0u) << folders[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(folders[i], folders[j]);
    }
    // Runs after the working folders were made, so it also shows that creating those leaves these
    // absent.
    for (const std::filesystem::path& folder : PathFolders())
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(plat::TempFolder()));
}

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST_F(SysrootTest, RuntimeFolderIsPrivateToTheUser)
{
    plat::SetSystemRoot(m_dir.Path());
    std::filesystem::path runtime = plat::RuntimeFolder();
    ASSERT_FALSE(runtime.empty());
    EXPECT_EQ(ModeOf(runtime), 0700u);

    // A folder left open to others is narrowed again.
    ASSERT_EQ(chmod(runtime.c_str(), 0777), 0);
    EXPECT_EQ(plat::RuntimeFolder(), runtime);
    EXPECT_EQ(ModeOf(runtime), 0700u);

    // Something else in its place (here a link to a folder anyone could have
    // made) is refused, not followed.
    std::filesystem::remove(runtime);
    std::filesystem::create_directory(m_dir.Path() / "elsewhere");
    // The link's target is a real folder of the same user, so only the link itself can cause the
    // refusal.
    std::filesystem::create_directory_symlink(m_dir.Path() / "elsewhere", runtime);
    EXPECT_TRUE(plat::RuntimeFolder().empty());

    // A folder of another user is refused (only the superuser can make one).
    if (geteuid() == 0) {
        // remove deletes the link and not its target, which frees the name for a real folder.
        std::filesystem::remove(runtime);
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(plat::RuntimeFolder().empty());
    }
}

} // namespace
