/*
 * Checks that a module's resource folder is derived from its file path, that bitmaps and cursors
 * are read from that folder by number, and that nested wait cursors give the previous cursor back.
 * The loading tests first write real files into a temporary folder and then ask a ResourceModule
 * for them, so the folder names, file names and contents are part of what is tested. Tests that
 * change the current cursor or the current directory put the earlier value back at their end.
 */
#include "platform/ui/resource_module.h"

#include "platform/gdi/bmp_file.h"
#include "platform/ui/wait_cursor.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace plat {
namespace {

// Only the address is used: it lies inside the test binary, so Containing(&kAnchor) must find that
// binary.
const char kAnchor = 0;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A 1-bit plane with the given pixel set, as the skin generator writes.
Bitmap Plane(int size, int bits, Point set)
{
    Bitmap b = CreateBitmap(size, size, 1, unsigned(bits), nullptr);
    // The value depends on the depth: 1 in a 1-bit plane, white in the 24-bit picture.
    b.Surface()->SetValue(set.x, set.y, bits == 1 ? 1 : 0xFFFFFF);
    return b;
}

// The defaults describe a cursor that loads, so a case overrides just the field it breaks. An
// empty hotSpot means that no hot spot file is written.
struct CursorFiles {
    int pictureSize = 32;
    int pictureBits = 1;
    bool mask = true;
    std::string hotSpot = "15 15\n";
};

// A failed ASSERT leaves only this helper; the calling test carries on and then fails at its own
// checks.
void WriteCursor(const std::filesystem::path& folder, int id, const CursorFiles& f)
{
    std::filesystem::create_directories(folder / "cursor");
    std::string n = std::to_string(id);
    // Picture and mask get different pixels, (3, 4) here and (5, 6) below, so a loader that swaps
    // them is noticed.
    ASSERT_TRUE(WriteBmpFile(folder / "cursor" / (n + ".bmp"), Plane(f.pictureSize, f.pictureBits, { 3, 4 })));
    if (f.mask) {
        ASSERT_TRUE(WriteBmpFile(folder / "cursor" / (n + ".mask.bmp"), Plane(32, 1, { 5, 6 })));
    }
    if (!f.hotSpot.empty())
        WriteText(folder / "cursor" / (n + ".hotspot"), f.hotSpot);
}

TEST(ResourceModuleTest, TheFolderLiesBesideTheModuleFile)
{
    // An extension is replaced by .res; a name without one gets it appended.
    EXPECT_EQ(ResourceModule::ForModuleFile("/i/dll/folioc.so").Folder(), std::filesystem::path("/i/dll/folioc.res"));
    EXPECT_EQ(ResourceModule::ForModuleFile("/i/lorvane").Folder(), std::filesystem::path("/i/lorvane.res"));
    std::filesystem::path self = ResourceModule::Containing(&kAnchor).Folder();
    EXPECT_EQ(self.filename(), "platform_tests.res") << self;
}

TEST(ResourceModuleTest, AModuleWithoutAFileHasNoResources)
{
    TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    // Resources of a module laid out in the current folder must not be found
    // for a module whose own file is unknown.
    for (const char* folder : { "bitmap", ".res/bitmap" }) {
        // An empty path could go wrong in two ways: looking in "bitmap" directly, or adding the
        // extension to nothing and looking in ".res/bitmap". A bitmap is planted in both.
        std::filesystem::create_directories(dir.Path() / folder);
        ASSERT_TRUE(WriteBmpFile(dir.Path() / folder / "5.bmp", CreateBitmap(8, 8, 1, 1, nullptr)));
    }
    std::filesystem::current_path(dir.Path());
    ResourceModule module = ResourceModule::ForModuleFile("");
    EXPECT_TRUE(module.Folder().empty());
    EXPECT_EQ(module.LoadBitmap(5).GetSize(), (Size { 0, 0 }));
    // The checks above are EXPECTs, so this line is reached even when they fail and later tests
    // keep their directory.
    std::filesystem::current_path(previous);
}

TEST(ResourceModuleTest, BitmapsAndCursorsLoadByNumber)
{
    TempDir dir;
    ResourceModule module(dir.Path() / "plavex.res");
    std::filesystem::create_directories(module.Folder() / "bitmap");
    ASSERT_TRUE(WriteBmpFile(module.Folder() / "bitmap" / "202.bmp", CreateBitmap(54, 18, 1, 24, nullptr)));
    EXPECT_EQ(module.LoadBitmap(202).GetSize(), (Size { 54, 18 }));
    EXPECT_FALSE(module.LoadBitmap(203));

    WriteCursor(module.Folder(), 209, { .hotSpot = "12 1\n" });
    HCURSOR cursor = module.LoadCursor(209);
    // An ASSERT, because the next lines dereference the cursor.
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->hotSpot, (Point { 12, 1 }));
    EXPECT_EQ(cursor->systemId, 0);
    EXPECT_EQ(cursor->image.Surface()->GetValue(3, 4), 1u);
    EXPECT_EQ(cursor->mask.Surface()->GetValue(5, 6), 1u);
    EXPECT_EQ(module.LoadCursor(209), cursor) << "one object per cursor for the process";

    HCURSOR before = SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    SetCursor(before);
}

TEST(ResourceModuleTest, CursorsWithWrongFilesAreRefused)
{
    struct Case {
        const char* name;
        CursorFiles files;
    };
    // Each entry departs from the loadable defaults in one way. "32 1" is one past the last column
    // of a 32-pixel picture, and the long file holds two valid numbers, so only its length can get
    // it refused.
    const Case cases[] = {
        { "no mask", { .mask = false } },
        { "16 x 16 picture", { .pictureSize = 16 } },
        { "24-bit picture", { .pictureBits = 24 } },
        { "no hot spot", { .hotSpot = "" } },
        { "hot spot outside", { .hotSpot = "32 1" } },
        { "negative hot spot", { .hotSpot = "-1 4" } },
        { "one number", { .hotSpot = "7" } },
        { "three numbers", { .hotSpot = "1 2 3" } },
        { "words", { .hotSpot = "x y" } },
        { "a very long file", { .hotSpot = "1 2" + std::string(100, ' ') } },
    };
    TempDir dir;
    ResourceModule module(dir.Path() / "bad.res");
    int id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case takes a fresh number, 301 to 310, so no earlier files or loads can affect it.
        WriteCursor(module.Folder(), ++id, c.files);
        EXPECT_EQ(module.LoadCursor(id), nullptr);
    }
    // A refused cursor is not remembered: once its files are right it loads.
    WriteCursor(module.Folder(), id, {});
    // The number is still 310, that of the last refused case, now overwritten with the default
    // files.
    EXPECT_NE(module.LoadCursor(id), nullptr);
}

TEST(WaitCursorTest, NestsAndPutsBackTheCursorBefore)
{
    HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
    HCURSOR cross = LoadSystemCursor(IDC_CROSS);
    HCURSOR wait = LoadSystemCursor(IDC_WAIT);
    HCURSOR saved = SetCursor(cross);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        BeginWaitCursor();
        SetCursor(arrow); // a message box showed meanwhile
        // This sets the cursor again without adding a level: the count goes 1, 2 at
        // BeginWaitCursor, and back to 1 at the single EndWaitCursor.
        RestoreWaitCursor();
        EXPECT_EQ(GetCursor(), wait);
        EndWaitCursor();
        EXPECT_EQ(GetCursor(), wait) << "the outer wait goes on";
        EXPECT_EQ(WaitCursorCount(), 1);
    }
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(WaitCursorCount(), 0);
    EndWaitCursor();
    EXPECT_EQ(GetCursor(), cross) << "an unmatched end changes nothing";
    SetCursor(saved);
}

} // namespace
} // namespace plat
