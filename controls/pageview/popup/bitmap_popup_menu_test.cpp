#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "common/menu_item_picture.h"
#include "common/skin_test_support.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::COLORREF;
using plat::RGB;

constexpr COLORREF kGround = RGB(1, 2, 3);
// The colour of picture n, "copy<n>.bmp".
constexpr COLORREF kPictures[] = { 0, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200) };

using namespace skin_testing;

struct PictureCase {
    plat::UINT action;
    plat::UINT state;
    int picture;   // 0: nothing drawn
};

const PictureCase kPictureCases[] = {
    { kSelect, 0, 1 },
    { kSelect, kSelected, 2 },
    { kSelect, kChecked, 1 },
    { kSelect, kSelected | kChecked, 2 },
    { kSelect, kDisabled, 3 },
    { kSelect, kDisabled | kSelected, 3 },
    { kSelect, kGrayed | kSelected, 3 },
    { kEntire, 0, 1 },
    { kEntire, kSelected, 1 },
    { kEntire, kChecked, 1 },
    { kEntire, kDisabled, 3 },
    { kEntire, kGrayed, 3 },
    { kEntire, kChecked | kDisabled, 1 },
    { kEntire | kSelect, kSelected, 2 }, // the selection change decides
    { kFocus, kSelected, 0 },
    { kFocus, kDisabled, 0 },
};

TEST(BitmapPopupMenuTest, TheActionAndStateChooseTheFileDrawnOverTheGrownItem)
{
    TempDir dir;
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(skin_testing::WriteSolidPicture(dir.Path() / ("copy" + std::to_string(n) + ".bmp"), 98, 37,
            kPictures[n]));
    CBitmapPopupMenu menu;
    EXPECT_EQ(menu.SetImageFolder(dir.Path().string() + "/"), 1);
    static const char kBase[] = "copy";
    for (const PictureCase& c : kPictureCases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " state " << c.state);
        EXPECT_EQ(PopupMenuPictureNumber(c.action, c.state), c.picture);

        TestCanvas canvas(120, 60, kGround);
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, c.action, c.state, { 10, 5, 104, 38 }, kBase);
        menu.DrawItem(&item);
        const COLORREF drawn = c.picture ? kPictures[c.picture] : kGround;
        // Two pixels beyond the item on every side.
        EXPECT_EQ(canvas.Pixel(8, 3), drawn);
        EXPECT_EQ(canvas.Pixel(105, 39), drawn);
        EXPECT_EQ(canvas.Pixel(7, 3), kGround);
        EXPECT_EQ(canvas.Pixel(8, 2), kGround);
        EXPECT_EQ(canvas.Pixel(106, 39), kGround);
        EXPECT_EQ(canvas.Pixel(105, 40), kGround);
    }
}

TEST(BitmapPopupMenuTest, AMissingPictureLeavesTheItemUndrawn)
{
    TempDir dir;
    CBitmapPopupMenu menu;
    menu.SetImageFolder(dir.Path().string() + "/");
    TestCanvas canvas(120, 60, kGround);
    plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, kEntire, 0, { 10, 5, 104, 38 }, "selall");
    menu.DrawItem(&item);
    EXPECT_EQ(canvas.Pixel(50, 20), kGround);
}

TEST(BitmapPopupMenuTest, MeasuringTakesOnePixelOffTheSizeAndTheCheckMarkOrLeavesItAlone)
{
    CBitmapPopupMenu menu;
    plat::MEASUREITEMSTRUCT item;
    item.itemWidth = 50;
    item.itemHeight = 18;
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 50u);
    EXPECT_EQ(item.itemHeight, 18u);

    menu.SetItemSize(94, 33);
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, plat::UINT(94 - MenuCheckMarkWidth() - 1));
    EXPECT_EQ(item.itemHeight, 32u);
}

// The page view control's edit menu, from the pictures the skin generator
// writes below the installation folder.
TEST(BitmapPopupMenuTest, GeneratedEditMenuPicturesDrawByTheirNames)
{
    TempDir dir;
    std::size_t written = 0;
    const skins::SkinRoots roots = WriteGeneratedSkins(dir.Path(), "image\\menu\\edit\\", &written);
    ASSERT_EQ(written, 12u) << "three pictures of four items";

    CBitmapPopupMenu menu;
    menu.SetImageFolder(roots.installation.string() + "/image\\menu\\edit\\");
    menu.SetItemSize(94, 33);
    for (const char* base : { "selall", "unsel", "copy", "writer" }) {
        SCOPED_TRACE(base);
        plat::Bitmap picture
            = plat::LoadImageFromFile(roots.installation / "image" / "menu" / "edit" / (std::string(base) + "3.bmp"));
        ASSERT_TRUE(picture);
        std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(nullptr);
        source->SelectObject(picture);

        TestCanvas canvas(100, 40, kGround);
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, kEntire, kGrayed, { 2, 2, 92, 34 }, base);
        menu.DrawItem(&item);
        EXPECT_EQ(canvas.Pixel(0, 0), source->GetPixel(0, 0));
        EXPECT_EQ(canvas.Pixel(40, 16), source->GetPixel(40, 16));
        EXPECT_EQ(canvas.Pixel(93, 32), source->GetPixel(93, 32));
        EXPECT_EQ(canvas.Pixel(93, 33), kGround) << "the picture is 33 high; nothing is stretched";
    }
}

} // namespace
