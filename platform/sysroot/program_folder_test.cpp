#include "platform/sysroot/program_folder.h"

#include "tools/fixtures/child_process.h"
#include "tools/fixtures/run_program.h"
#include "tools/fixtures/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

ChildRole s_printFolder{"print-program-folder", [] {
                            std::cout << plat::ProgramFolder().string();
                            return 0;
                        }};

// A copy of this test program, started from another folder, finds that
// folder: the installation folder is where the program file lies, not where
// it was built or started from.
TEST(ProgramFolder, IsTheFolderOfTheRunningFile)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(plat::ProgramFolder() / "platform_tests"));

    TempDir dir;
    std::filesystem::path installed = dir.Path() / "install" / "lorvane";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file("/proc/self/exe", installed);
    setenv("QVRO_CHILD_ROLE", "print-program-folder", 1);
    ProgramResult result = RunProgram(installed.string(), {});
    unsetenv("QVRO_CHILD_ROLE");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, std::filesystem::canonical(installed.parent_path()).string());
}

} // namespace
