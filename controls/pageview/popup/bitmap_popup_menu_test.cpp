/*
 * Checks the bitmap popup menu from the single draw call up to a menu tracked on a screen. The
 * early tests call DrawItem and MeasureItem directly with hand-made structures and read pixels
 * back from a canvas. Two tests follow the lifetime of the menu handle. The last one routes the
 * owner-draw messages of a shown menu through a window to the object and plays mouse input against
 * it. Pictures are solid colours wherever the test writes them itself, so one pixel tells which
 * file was drawn.
 */
#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "common/menu_item_picture.h"
#include "common/skin_test_support.h"

#include "platform/ui/control_test_support.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_styles.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using plat::COLORREF;
using plat::RGB;

// Differs from the colours of pictures 1 to 3, so a pixel still holding it was not painted.
constexpr COLORREF kGround = RGB(1, 2, 3);
// The colour of picture n, "copy<n>.bmp".
constexpr COLORREF kPictures[] = { 0, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200) };

using namespace skin_testing;

struct PictureCase {
    plat::UINT action;
    plat::UINT state;
    int picture;   // 0: nothing drawn
};

// Covers both branches of the choice. Disabled beats selected on a selection change, while checked
// beats disabled when the whole item is drawn: kChecked with kDisabled gives 1 under kEntire.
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
    // The pictures are 98 x 37 because the item below is 94 x 33 and DrawItem grows it by 2 on
    // each side.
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
        // The rectangle { 10, 5, 104, 38 } grows to { 8, 3, 106, 40 }. Right and bottom are
        // exclusive, so the last painted pixel is (105, 39), and the four checks after it look one
        // pixel outside each edge.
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

// No file is written to the folder, so the name built for "selall" and picture 1 leads nowhere;
// DrawItem has to come back without painting.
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
    // The 50 and 18 are arbitrary starting values. They must survive the first call, since a width
    // of 0 makes MeasureItem return before it writes.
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
    // DrawItem joins the strings without adding a separator, so the folder has to end in one.
    menu.SetImageFolder(roots.installation.string() + "/image\\menu\\edit\\");
    menu.SetItemSize(94, 33);
    for (const char* base : { "selall", "unsel", "copy", "writer" }) {
        SCOPED_TRACE(base);
        // Picture 3 is loaded as the reference because drawing the whole of a grayed item, as done
        // below, chooses number 3.
        plat::Bitmap picture
            = plat::LoadImageFromFile(roots.installation / "image" / "menu" / "edit" / (std::string(base) + "3.bmp"));
        ASSERT_TRUE(picture);
        std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(nullptr);
        source->SelectObject(picture);

        TestCanvas canvas(100, 40, kGround);
        // Grown by 2, the rectangle becomes { 0, 0, 94, 36 }. Picture and canvas therefore share
        // their origin and equal coordinates can be compared; row 33 lies inside the rectangle but
        // below the picture.
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, kEntire, kGrayed, { 2, 2, 92, 34 }, base);
        menu.DrawItem(&item);
        EXPECT_EQ(canvas.Pixel(0, 0), source->GetPixel(0, 0));
        EXPECT_EQ(canvas.Pixel(40, 16), source->GetPixel(40, 16));
        EXPECT_EQ(canvas.Pixel(93, 32), source->GetPixel(93, 32));
        EXPECT_EQ(canvas.Pixel(93, 33), kGround) << "the picture is 33 high; nothing is stretched";
    }
}

// The page view control's edit menu as a plain popup with text items.
plat::HMENU EditMenu()
{
    // The caller gets the handle and has to pass it to an owner. The tests address the items by
    // these command numbers as well as by position, 0 to 3.
    plat::HMENU menu = plat::CreatePopupMenu();
    plat::AppendMenu(menu, plat::MF_STRING, 32768, u"SelAll");
    plat::AppendMenu(menu, plat::MF_STRING, 32769, u"UnSel");
    plat::AppendMenu(menu, plat::MF_STRING, 57634, u"Copy");
    plat::AppendMenu(menu, plat::MF_STRING, 32771, u"writer");
    return menu;
}

// Walks through the cases of SetMenu in turn: null, the same handle again, a different handle, and
// then the end of the scope. The handles stay in locals outside the scope so that IsMenu can be
// asked about them after the object is gone.
TEST(BitmapPopupMenuTest, TheObjectOwnsTheMenuItIsGiven)
{
    plat::HMENU first = EditMenu();
    plat::HMENU second = EditMenu();
    {
        CBitmapPopupMenu menu;
        EXPECT_EQ(menu.Menu(), nullptr);
        EXPECT_EQ(menu.SetOwnerDrawItem(57634, "copy", false), 0) << "no menu held";
        menu.SetMenu(first, 7);
        menu.SetMenu(nullptr, 0);
        EXPECT_EQ(menu.Menu(), first) << "a null menu is ignored";
        menu.SetMenu(first, 8);
        EXPECT_TRUE(plat::IsMenu(first)) << "setting the held menu again keeps it";
        menu.SetMenu(second, 9);
        EXPECT_EQ(menu.Menu(), second);
        EXPECT_FALSE(plat::IsMenu(first)) << "the menu it held before is destroyed";
        EXPECT_TRUE(plat::IsMenu(second));
    }
    EXPECT_FALSE(plat::IsMenu(second)) << "destroyed with the object";
}

TEST(BitmapPopupMenuTest, AHeldPopupOfALoadedMenuGoesSafelyWithEither)
{
    // Both orders are run because the popup has two owners: the object, and the loaded menu, which
    // destroys its submenus along with itself.
    for (bool objectFirst : { true, false }) {
        SCOPED_TRACE(objectFirst ? "object first" : "loaded menu first");
        plat::HMENU loaded = plat::CreatePopupMenu();
        plat::HMENU page = EditMenu();
        ASSERT_TRUE(plat::AppendMenu(loaded, plat::MF_POPUP, reinterpret_cast<plat::UINT_PTR>(page), u"Page"));
        auto menu = std::make_unique<CBitmapPopupMenu>();
        menu->SetMenu(plat::GetSubMenu(loaded, 0), 0);
        if (objectFirst) {
            menu.reset();
            EXPECT_FALSE(plat::IsMenu(page));
            // The submenu is already gone here, and destroying the parent must still succeed.
            EXPECT_TRUE(plat::DestroyMenu(loaded));
        } else {
            EXPECT_TRUE(plat::DestroyMenu(loaded));
            EXPECT_FALSE(plat::IsMenu(page));
            // The destructor now passes on a handle that died with the loaded menu; the test needs
            // this to pass without harm.
            menu.reset();
        }
        EXPECT_FALSE(plat::IsMenu(loaded));
    }
}

// A window that hands the owner-drawn items of the menus it shows to the
// bitmap popup menu, as the page view control does.
class MenuOwner : public plat::CWnd {
public:
    // Not owned. It must be set before the window gets a menu message, because the handlers use it
    // without a null check.
    CBitmapPopupMenu* menu = nullptr;

    const plat::MessageMap& GetMessageMap() const override
    {
        // Built once and chained to the map of CWnd, so messages without an entry here go on to
        // the base class.
        static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), {
            plat::on::DrawItem(&MenuOwner::OnDrawItem),
            plat::on::MeasureItem(&MenuOwner::OnMeasureItem),
        });
        return map;
    }

private:
    void OnDrawItem(int id, plat::DRAWITEMSTRUCT* d)
    {
        // Owner-draw messages from a menu carry the control id 0; those from child controls are
        // left alone.
        if (id == 0 && d->CtlType == plat::ODT_MENU)
            menu->DrawItem(d);
    }
    void OnMeasureItem(int id, plat::MEASUREITEMSTRUCT* m)
    {
        if (id == 0 && m->CtlType == plat::ODT_MENU)
            menu->MeasureItem(m);
    }
};

// Picture n of item i of the edit menu has its own colour.
plat::COLORREF EditPicture(int item, int n)
{
    // The item sets red and blue and the picture number sets green, so a wrong item and a wrong
    // state both show. Item 1 with picture 2 gives RGB(80, 120, 160).
    return RGB(30 + 50 * item, 60 * n, 200 - 40 * item);
}

TEST(BitmapPopupMenuTest, ATrackedMenuIsDrawnFromItsPicturesAndReturnsTheClickedCommand)
{
    plat::testing::UiTestEnvironment env;
    TempDir dir;
    static const char* const kBases[] = { "selall", "unsel", "copy", "writer" };
    static const plat::UINT kCommands[] = { 32768, 32769, 57634, 32771 };
    for (int i = 0; i < 4; ++i)
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(WriteSolidPicture(dir.Path() / (std::string(kBases[i]) + std::to_string(n) + ".bmp"), 98, 37,
                EditPicture(i, n)));

    CBitmapPopupMenu menu;
    // The menu has to be set before the SetOwnerDrawItem loop, which works on the menu held and
    // returns 0 without one.
    menu.SetMenu(EditMenu(), 0);
    menu.SetImageFolder(dir.Path().string() + "/");
    menu.SetItemSize(94, 33);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(menu.SetOwnerDrawItem(kCommands[i], kBases[i], false), 1);
    // One item is grayed and the other disabled, since either state alone has to lead to picture
    // 3.
    plat::EnableMenuItem(menu.Menu(), 57634, plat::MF_GRAYED);
    plat::EnableMenuItem(menu.Menu(), 32771, plat::MF_DISABLED);

    MenuOwner owner;
    owner.menu = &menu;
    ASSERT_TRUE(owner.CreateEx(0, plat::testing::HostClass(), u"", plat::WS_POPUP | plat::WS_VISIBLE,
        { 0, 0, 400, 300 }, nullptr, 0));
    plat::testing::PumpPending();

    auto centre = [&](plat::UINT position) { return TrackedItemCentre(owner.m_hWnd, menu.Menu(), position); };
    auto shown = [&] { return TrackedItemColours(owner.m_hWnd, menu.Menu(), 4); };
    // Queues a step for the screen to run while the menu is tracked. All steps are queued
    // beforehand because TrackPopupMenu does not return until the menu closes. They capture locals
    // by reference, which live until the end of the test.
    auto then = [&](std::function<void()> step) { env.screen->Enqueue(plat::ui_step::Call(std::move(step))); };

    plat::Rect item;
    std::vector<plat::COLORREF> atRest, onUnsel, onCopy;
    // Each step first records what the previous input led to and then pushes the next input. So
    // atRest is taken before any mouse move, onUnsel after the move to item 1, and onCopy after
    // the move to item 2.
    then([&] {
        plat::GetMenuItemRect(owner.m_hWnd, menu.Menu(), 0, &item);
        atRest = shown();
        plat::testing::PushMouse(plat::InputKind::MouseMove, centre(1));
    });
    then([&] {
        onUnsel = shown();
        plat::testing::PushMouse(plat::InputKind::MouseMove, centre(2));
    });
    then([&] {
        onCopy = shown();
        plat::testing::PushClick(centre(2)); // a grayed item is not chosen
    });
    // The click on the grayed item leaves the menu open, so this click on item 1 is what ends the
    // tracking and yields its command, 32769.
    then([&] { plat::testing::PushClick(centre(1)); });
    EXPECT_EQ(plat::TrackPopupMenu(menu.Menu(), plat::TPM_RETURNCMD, 100, 50, owner.m_hWnd), 32769);

    // The size set was 94 x 33. MeasureItem reports 33 - 1 = 32 for the height and 94 - 1 = 93
    // less the check mark for the width.
    EXPECT_EQ(item.Height(), 32) << "one pixel less than the item height";
    EXPECT_EQ(item.Width(), 93) << "the platform adds back the check mark taken off";
    // At rest the two enabled items show picture 1, and the grayed and the disabled one show
    // picture 3.
    const std::vector<plat::COLORREF> rest { EditPicture(0, 1), EditPicture(1, 1), EditPicture(2, 3),
        EditPicture(3, 3) };
    EXPECT_EQ(atRest, rest);
    std::vector<plat::COLORREF> expected = rest;
    expected[1] = EditPicture(1, 2);
    EXPECT_EQ(onUnsel, expected) << "the selected item shows its picture 2";
    EXPECT_EQ(onCopy, rest) << "a selected grayed item keeps its picture 3; the one left shows 1 again";
}

} // namespace
