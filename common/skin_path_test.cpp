/*
 * Checks the path split and the matching against real files in a temporary folder, then the
 * loader's null bitmap for names that give no picture.
 */
#include "common/skin_path.h"

#include "common/skin_test_support.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SkinPathTest, TheRelativePartIsMatchedIgnoringCaseBelowTheNativeFolder)
{
    TempDir dir;
    // The folders and file are created in this exact mixed case, so on a case-sensitive file
    // system the differently cased names below are found only through matching.
    const fs::path file = dir.Path() / "install" / "image" / "Dialog" / "ok1.bmp";
    ASSERT_TRUE(skin_testing::WriteSolidPicture(file, 2, 2, plat::RGB(1, 2, 3)));
    const std::string root = (dir.Path() / "install").string() + "/";

    struct Case {
        std::string path;
        std::optional<fs::path> expected;   // nothing: refused
    };
    // The ok2.bmp case names a file that does not exist: resolving still yields a path, and only
    // loading would fail. The last two cases contain no '/', so they are resolved whole against
    // the current folder.
    const Case cases[] = {
        { root + "Image\\Dialog\\Ok1.bmp", file },
        { root + "IMAGE\\dialog\\OK1.BMP", file },
        { root + "image/Dialog\\OK1.bmp", file },       // native part up to the last '/' before a '\'
        { root + "image/Dialog/OK1.bmp", file },        // without '\': the file name alone is matched
        { root + "image\\Dialog\\ok2.bmp", dir.Path() / "install" / "image" / "Dialog" / "ok2.bmp" },
        { root + "..\\install\\image\\Dialog\\ok1.bmp", std::nullopt },
        { root + "image\\c:\\ok1.bmp", std::nullopt },
        { "C:\\image\\ok1.bmp", std::nullopt },
        { "\\image\\ok1.bmp", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ResolveSkinPath(c.path), c.expected);
    }
    EXPECT_TRUE(LoadSkinBitmap(root + "Image\\Dialog\\Ok1.bmp"));
}

TEST(SkinPathTest, WhatIsNotAPictureLoadsAsNothing)
{
    TempDir dir;
    const fs::path text = dir.Path() / "note.bmp";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(text) << "not a picture";
    const std::string root = dir.Path().string() + "/";
    for (const std::string& path : { std::string(), root + "note.bmp", root + "missing.bmp", root + "..\\x.bmp" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(LoadSkinBitmap(path));
    }
}

} // namespace
