#include "platform/sysroot/path_resolver.h"

#include "tools/fixtures/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"Database/Qvro.mdb", "Database/HzTrans.txt", "dll/Folioc.DLL", "Both/Database/a.txt",
                                 "Both/database/b.txt", "Both/DataBase/c.txt"}) {
            std::filesystem::path path = m_dir.Path() / file;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        }
    }

    std::string Resolved(std::string_view relative)
    {
        std::optional<std::filesystem::path> path = plat::ResolvePath(m_dir.Path(), relative);
        if (!path)
            return "(refused)";
        return path->lexically_relative(m_dir.Path()).generic_string();
    }

    TempDir m_dir;
};

struct ResolveCase {
    const char* relative;
    const char* expected;
};

TEST_F(PathResolverTest, FindsEachComponentExactlyThenIgnoringCaseAndKeepsTheMissingRest)
{
    const ResolveCase cases[] = {
        {"Database\\Qvro.mdb", "Database/Qvro.mdb"},
        {"database\\qvro.MDB", "Database/Qvro.mdb"},
        {"DATABASE/hztrans.txt", "Database/HzTrans.txt"},
        {"dll\\folioc.dll", "dll/Folioc.DLL"},
        {"Database\\\\.\\Qvro.mdb", "Database/Qvro.mdb"},   // doubled separator and "." skipped
        {"./database/", "Database"},
        {"", "."},
        // Missing components stay as written, so the file can be created.
        {"database\\Notes.mdb", "Database/Notes.mdb"},
        {"database\\New Folder\\X.txt", "Database/New Folder/X.txt"},
        // After the first miss nothing more is looked up.
        {"Media\\database\\qvro.mdb", "Media/database/qvro.mdb"},
        // A file is not a folder: below it the rest stays as written.
        {"database\\qvro.mdb\\x", "Database/Qvro.mdb/x"},
        // When names differing only in case exist, the exact one wins, else
        // the smallest in byte order.
        {"Both\\database\\b.txt", "Both/database/b.txt"},
        {"Both\\DataBase\\c.txt", "Both/DataBase/c.txt"},
        {"Both\\DATABASE\\a.txt", "Both/DataBase/a.txt"},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(Resolved(c.relative), c.expected) << c.relative;
}

TEST_F(PathResolverTest, RefusesPathsThatCouldLeaveTheBaseFolder)
{
    const std::string refused[] = {
        "..",
        "..\\etc\\passwd",
        "Database\\..\\..\\x",
        "Database/../Database/Qvro.mdb", // stays inside lexically, still refused
        "\\windows\\system",
        "/etc/passwd",
        "\\\\server\\share\\x",
        "C:\\Program Files\\QVRO",
        "c:Qvro.mdb",
        "Database\\Qvro.mdb:stream",
        std::string("Database\0/x", 11),
    };
    for (const std::string& relative : refused)
        EXPECT_EQ(Resolved(relative), "(refused)") << relative;
}

TEST(PathResolver, KeepsEverythingAsWrittenBelowAMissingBase)
{
    TempDir dir;
    std::optional<std::filesystem::path> path = plat::ResolvePath(dir.Path() / "none", "Database\\Qvro.mdb");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir.Path() / "none" / "Database" / "Qvro.mdb");
}

} // namespace
