/*
 * Checks the finished catalogue against rules that hold across all groups of skins. Most tests
 * walk the lists of Catalog() and look for clashing names, unusable sizes, wrong mask depths, and
 * resource numbers that disagree with their paths. The last one looks up chosen files by exact
 * name and compares their size and depth. Nothing is drawn or written here.
 */
#include "tools/skins/skin_catalog.h"


#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <string>

namespace skins {
namespace {

// Gives a key that is equal for two paths differing only in the case of A to Z, where adding 32
// yields the small letter. The prefix keeps the two roots apart, so the same relative path may
// occur once in each.
std::string Folded(SkinRoot root, const std::string& path)
{
    std::string key = root == SkinRoot::SetupMedia ? "media:" : "installation:";
    for (char c : path)
        key += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return key;
}

// Compares the spelling exactly, unlike Folded, so a wrong capital counts as not found. The
// pointer leads into the static catalogue and stays valid.
const SkinEntry* Find(SkinRoot root, const std::string& path)
{
    for (const SkinEntry& e : Catalog().entries)
        if (e.root == root && e.path == path)
            return &e;
    return nullptr;
}

// Every file the programs name is in the catalogue once: two entries for
// one name (the same file named by two windows, or two names that only
// differ in case on a system that ignores case) would overwrite each other.
TEST(SkinCatalog, EveryFileHasOneEntryWhateverTheLetterCase)
{
    std::set<std::string> seen;
    auto claim = [&seen](SkinRoot root, const std::string& path) {
        // insert reports false in second when the key was there already, which marks the later of
        // two claims.
        EXPECT_TRUE(seen.insert(Folded(root, path)).second) << "named twice: " << path;
    };
    for (const SkinEntry& e : Catalog().entries)
        claim(e.root, e.path);
    // Only the hot-spot file is claimed here: a cursor's picture and mask are ordinary entries and
    // were claimed by the loop above, so claiming them again would fail.
    for (const SkinCursor& c : Catalog().cursors)
        claim(c.root, c.HotspotPath());
    for (const SkinIcon& i : Catalog().icons)
        claim(i.root, i.path);
}

TEST(SkinCatalog, EntriesAreBitmapFilesOfASupportedSizeAndDepth)
{
    for (const SkinEntry& e : Catalog().entries) {
        SCOPED_TRACE(e.path);
        EXPECT_TRUE(e.path.ends_with(".bmp"));
        // Paths use backslashes throughout and are relative to their root, so neither a slash nor
        // a leading backslash may appear.
        EXPECT_EQ(e.path.find('/'), std::string::npos);
        EXPECT_NE(e.path.front(), '\\');
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
        EXPECT_LE(e.width, 1200);
        EXPECT_LE(e.height, 1200);
        EXPECT_TRUE(e.bitsPerPixel == 1 || e.bitsPerPixel == 8 || e.bitsPerPixel == 24);
        EXPECT_FALSE(e.shows.empty());
        EXPECT_FALSE(e.usedBy.empty());
    }
}

// The programs use these as masks of masked, AND or cursor transfers.
TEST(SkinCatalog, MasksAreOneBit)
{
    int masks = 0;
    for (const SkinEntry& e : Catalog().entries) {
        // Cursor entries count whether they are the picture or the mask, because both planes of a
        // cursor are 1-bit.
        bool mask = e.shape == SkinShape::LensGlassMask || e.shape == SkinShape::LensFrameMask
            || e.shape == SkinShape::BookmarkMask || e.style == SkinStyle::Cursor;
        if (mask) {
            ++masks;
            EXPECT_EQ(e.bitsPerPixel, 1) << e.path;
        }
    }
    // The count keeps the test from passing on missing entries: one for each of the three mask
    // shapes named above and two for each cursor. With two cursors, 7 are expected.
    EXPECT_EQ(masks, 3 + 2 * int(Catalog().cursors.size()));
}

TEST(SkinCatalog, ResourceNumbersAreUniquePerModuleAndKind)
{
    // The kind is part of the key, so a bitmap and a cursor of one module may share a number.
    std::set<std::tuple<std::string, int, int>> seen;
    for (const SkinEntry& e : Catalog().entries) {
        // Entries of other kinds, such as cursor planes and files loaded by name, carry no bitmap
        // number to compare.
        if (e.resource.kind != ResourceKind::Bitmap)
            continue;
        EXPECT_TRUE(seen.insert({ e.resource.module, int(e.resource.kind), e.resource.number }).second) << e.path;
        // The path must follow from module and number. Three modules have their resource folder
        // directly below the root, so lorvane 142 is "lorvane.res\bitmap\142.bmp"; the others sit
        // below "dll\", so folioc 204 is "dll\folioc.res\bitmap\204.bmp".
        EXPECT_EQ(e.path, e.resource.module == "lorvane" || e.resource.module == "setup" || e.resource.module == "uninstall"
                ? e.resource.module + ".res\\bitmap\\" + std::to_string(e.resource.number) + ".bmp"
                : "dll\\" + e.resource.module + ".res\\bitmap\\" + std::to_string(e.resource.number) + ".bmp");
    }
    for (const SkinCursor& c : Catalog().cursors) {
        EXPECT_TRUE(seen.insert({ c.module, int(ResourceKind::Cursor), c.number }).second) << c.number;
        // The hot spot has to be a pixel of the 32 x 32 picture, so each coordinate runs from 0 to
        // 31.
        EXPECT_GE(c.hotspot.x, 0);
        EXPECT_GE(c.hotspot.y, 0);
        EXPECT_LT(c.hotspot.x, kCursorSize);
        EXPECT_LT(c.hotspot.y, kCursorSize);
    }
}

// Names, sizes and depths as the windows load them, spelled exactly, for
// the names that are easy to get wrong: letter case, unusual spellings,
// digits and letters of the state, and sizes that differ from their
// neighbours'.
TEST(SkinCatalog, NamesSizesAndDepthsAsTheWindowsLoadThem)
{
    struct Case {
        SkinRoot root;
        const char* path;
        int width, height, bits;
    };
    constexpr SkinRoot I = SkinRoot::Installation;
    constexpr SkinRoot M = SkinRoot::SetupMedia;
    // A sample, not the full list. Root and spelling must match the catalogue letter for letter,
    // including "Image" against "image" at the start, so renaming or resizing one of these skins
    // means changing its row too.
    const Case cases[] = {
        { I, "Image\\Dialog\\Logon\\Ok1.bmp", 84, 46, 24 },
        { I, "Image\\Dialog\\Logon\\back.bmp", 375, 200, 24 },
        { I, "Image\\Dialog\\Print\\OK3.bmp", 58, 23, 24 },
        { I, "Image\\Dialog\\Print\\bkground.bmp", 533, 387, 24 },
        { I, "Image\\Dialog\\Print\\Roll4.bmp", 85, 21, 24 },
        { I, "Image\\Dialog\\Datum\\datum.bmp", 482, 358, 24 },
        { I, "Image\\Dialog\\DatumDetail\\manager3.bmp", 86, 23, 24 },
        { I, "Image\\Dialog\\DatumItem\\exit2.bmp", 58, 23, 24 },
        { I, "Image\\Dialog\\Correction\\delete4.bmp", 58, 23, 24 },
        { I, "Image\\Dialog\\Zidian\\fuzhu1.bmp", 75, 23, 24 },
        { I, "Image\\Dialog\\Guanlian\\setting2.bmp", 178, 21, 24 },
        { I, "Image\\Dialog\\Browser\\browser6_3.bmp", 31, 81, 24 },
        { I, "Image\\Dialog\\Music\\music0_2.bmp", 79, 21, 24 },
        { I, "Image\\Punc\\Cycle1.bmp", 86, 22, 24 },
        { I, "Image\\Punc\\cycleb3.bmp", 86, 22, 24 },
        { I, "Image\\Punc\\abbrevation2.bmp", 86, 22, 24 },
        { I, "Image\\Punc\\caption.bmp", 86, 17, 24 },
        { I, "image\\menu\\main\\bkgnd1.bmp", 800, 72, 24 },
        { I, "image\\menu\\main\\exit3.bmp", 33, 34, 24 },
        { I, "image\\main\\bkgnd2.bmp", 5, 528, 24 },
        { I, "image\\main\\toolbar_003d.bmp", 18, 38, 24 },
        { I, "image\\main\\action_005c.bmp", 55, 38, 24 },
        { I, "image\\menu\\popup\\version4.bmp", 118, 34, 24 },
        { I, "image\\menu\\popup\\dmatch3.bmp", 98, 34, 24 },
        { I, "image\\menu\\edit\\writer2.bmp", 94, 33, 24 },
        { I, "image\\menu\\note\\delete4.bmp", 94, 40, 24 },
        { I, "image\\mag\\magnt02.bmp", 120, 120, 1 },
        { I, "image\\mag\\magnt03.bmp", 120, 120, 1 },
        { I, "image\\mag\\magmt02.bmp", 120, 120, 24 },
        { I, "Image\\bkgnd\\qvrobkprint.bmp", 800, 1200, 24 },
        { I, "Image\\Ost_Logo.bmp", 400, 250, 24 },
        { I, "html\\advance\\author\\photo\\caption.bmp", 462, 37, 24 },
        { I, "bmp\\3\\1-3.bmp", 87, 46, 24 },
        { I, "dll\\plavex.res\\bitmap\\205.bmp", 171, 400, 8 },
        { I, "dll\\folioc.res\\bitmap\\204.bmp", 16, 24, 1 },
        { I, "dll\\scrivo.res\\bitmap\\202.bmp", 54, 18, 24 },
        { I, "lorvane.res\\bitmap\\142.bmp", 90, 18, 24 },
        { M, "InstallImage\\3\\3.1.bmp", 556, 448, 24 },
        { M, "InstallImage\\3\\exit2.bmp", 88, 46, 24 },
        { M, "InstallImage\\4\\ID_ERROR18.bmp", 407, 246, 24 },
        { M, "InstallImage\\a.bmp", 800, 600, 24 },
        { M, "setup.res\\bitmap\\151.bmp", 686, 47, 24 },
        { M, "uninstall.res\\bitmap\\141.bmp", 108, 23, 24 },
    };
    for (const Case& c : cases) {
        // Adds the path to each failure message, since the checks below print only numbers.
        SCOPED_TRACE(c.path);
        const SkinEntry* e = Find(c.root, c.path);
        // ASSERT because e is dereferenced next. It leaves the whole test, so rows after a missing
        // file are not checked in that run.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->width, c.width);
        EXPECT_EQ(e->height, c.height);
        EXPECT_EQ(e->bitsPerPixel, c.bits);
    }
}

} // namespace
} // namespace skins
