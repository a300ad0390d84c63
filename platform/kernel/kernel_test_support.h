// A fresh system root (and so a fresh folder of kernel objects) for each
// test, children that run a role of the test program under the same root,
// and a count of open descriptors for the tests that nothing leaks.
#pragma once

#include "platform/kernel/process.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/child_process.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

// Every wait on a child is bounded by this, so that no test can hang.
inline constexpr plat::Timeout kChildWait = plat::Timeout(10000);

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetSystemRoot(m_root.Path()); }
    void TearDown() override { plat::SetSystemRoot({}); }

    const std::filesystem::path& Root() const { return m_root.Path(); }

    // This test program again, running the role under our root. Inside a
    // child the environment comes back empty and the start fails, so that a
    // child never starts children of its own.
    plat::ProcessStartInfo ChildStartInfo(const std::string& role, std::vector<std::string> environment = {}) const
    {
        environment.push_back("QVRO_SYSROOT=" + m_root.Path().string());
        plat::ProcessStartInfo info;
        info.program = "/proc/self/exe";
        info.environment = ChildRoleEnvironment(role, environment);
        return info;
    }
    plat::Process StartChild(const std::string& role, std::vector<std::string> environment = {}) const
    {
        plat::ProcessStartInfo info = ChildStartInfo(role, std::move(environment));
        if (info.environment->empty())
            return {};
        return plat::Process::Start(info);
    }

    // The child's exit code, or -1 when it did not end in time (it is then
    // killed).
    static int ExitCodeOf(plat::Process& child)
    {
        if (child.Wait(kChildWait) != plat::WaitResult::Signaled) {
            child.Terminate();
            child.Wait(kChildWait);
            return -1;
        }
        return child.ExitCode().value_or(-1);
    }

private:
    TempDir m_root;
};

inline int OpenDescriptorCount()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(folder))
            count += entry->d_name[0] != '.';
        closedir(folder);
    }
    return count - 1; // the listing's own descriptor
}

inline mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}
