/*
 * Draws menu items on test canvases and in a tracked popup, then reads pixels back to learn which
 * picture was used. The direct tests fill the draw and measure structures by hand; the last one
 * lets the platform make the calls while queued mouse input runs. Pictures of one solid colour let
 * a single pixel name the picture. The files must be in the temporary folder before the drawing
 * that looks for them.
 */
#include "common/bitmap_menu.h"

#include "common/menu_item_picture.h"
#include "common/skin_test_support.h"

#include "platform/ui/control_test_support.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_styles.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::COLORREF;
using plat::RGB;

// Differs from the colours below, so a pixel that still has it was not drawn on.
constexpr COLORREF kGround = RGB(1, 2, 3);
// The colour of picture n, "add<n>.bmp".
constexpr COLORREF kPictures[] = { 0, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0) };

using namespace skin_testing;

// One draw request and the number of the picture it must give; the number is also the index into
// kPictures.
struct SuffixCase {
    plat::UINT action;
    plat::UINT state;
    int picture;   // 0: nothing drawn
};

// The same state can give different pictures under the two actions: selected alone is 2 on a
// selection change but 1 on a whole draw, and disabled with checked is 3 against 4.
const SuffixCase kSuffixCases[] = {
    { kSelect, 0, 1 },
    { kSelect, kSelected, 2 },
    { kSelect, kChecked, 4 },
    { kSelect, kSelected | kChecked, 2 },
    { kSelect, kGrayed, 3 },
    { kSelect, kDisabled | kSelected, 3 },
    { kSelect, kDisabled | kChecked, 3 },
    { kSelect | kFocus, kSelected, 2 },
    { kEntire, 0, 1 },
    { kEntire, kSelected, 1 },
    { kEntire, kChecked, 4 },
    { kEntire, kSelected | kChecked, 4 },
    { kEntire, kGrayed, 3 },
    { kEntire, kDisabled | kChecked, 4 },
    { kEntire | kSelect, kSelected | kChecked, 2 }, // the selection change decides
    { kFocus, kSelected, 0 },
    { kFocus, 0, 0 },
};

TEST(BitmapMenuTest, TheDrawActionAndItemStateChooseThePicture)
{
    TempDir dir;
    // The pictures are as large as the item rectangle used below: 104 - 10 = 94 wide and 45 - 5 =
    // 40 high.
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(skin_testing::WriteSolidPicture(dir.Path() / ("add" + std::to_string(n) + ".bmp"), 94, 40,
            kPictures[n]));
    CBitmapMenu menu;
    EXPECT_EQ(menu.SetImageFolder(dir.Path().string() + "/"), 1);
    static const char kBase[] = "add";
    for (const SuffixCase& c : kSuffixCases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " state " << c.state);
        const char* suffix = BitmapMenuItemSuffix(c.action, c.state);
        // A null suffix is compared as empty text, which is what picture 0 expects.
        EXPECT_EQ(suffix ? std::string(suffix) : std::string(),
            c.picture ? std::to_string(c.picture) + ".bmp" : std::string());

        TestCanvas canvas(120, 60, kGround);
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, c.action, c.state, { 10, 5, 104, 45 }, kBase);
        menu.DrawItem(&item);
        // The rectangle's right and bottom edges lie outside it: (103, 44) is the last pixel
        // drawn, while (9, 5) and (104, 44) are the neighbours that must keep the ground colour.
        EXPECT_EQ(canvas.Pixel(10, 5), c.picture ? kPictures[c.picture] : kGround);
        EXPECT_EQ(canvas.Pixel(103, 44), c.picture ? kPictures[c.picture] : kGround);
        EXPECT_EQ(canvas.Pixel(9, 5), kGround);
        EXPECT_EQ(canvas.Pixel(104, 44), kGround);
    }
}

TEST(BitmapMenuTest, PicturesAreCopiedUnstretchedAndAMissingOneLeavesTheItemBlank)
{
    TempDir dir;
    // Smaller than the item: the rest of the item stays as it was.
    ASSERT_TRUE(skin_testing::WriteSolidPicture(dir.Path() / "small1.bmp", 30, 10, kPictures[1]));
    CBitmapMenu menu;
    menu.SetImageFolder(dir.Path().string() + "/");
    for (const char* base : { "small", "missing" }) {
        SCOPED_TRACE(base);
        TestCanvas canvas(120, 60, kGround);
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, kEntire, 0, { 10, 5, 104, 45 }, base);
        menu.DrawItem(&item);
        const bool drawn = std::string(base) == "small";
        // A 30 x 10 picture placed at (10, 5) covers x 10 to 39 and y 5 to 14. So (39, 14) is its
        // last pixel, and the two points one step right and one step down would change colour if
        // it were stretched to the item.
        EXPECT_EQ(canvas.Pixel(39, 14), drawn ? kPictures[1] : kGround);
        EXPECT_EQ(canvas.Pixel(40, 14), kGround);
        EXPECT_EQ(canvas.Pixel(39, 15), kGround);
    }
}

TEST(BitmapMenuTest, MeasuringGivesTheItemSizeLessTheCheckMarkOrLeavesThePlatformsOwn)
{
    CBitmapMenu menu;
    plat::MEASUREITEMSTRUCT item;
    // Arbitrary values standing for the platform's own measurement; they must survive until a
    // width is configured.
    item.itemWidth = 77;
    item.itemHeight = 19;
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 77u);
    EXPECT_EQ(item.itemHeight, 19u);

    // The width alone decides: the configured height of 40 is not applied either.
    menu.SetItemSize(0, 40);
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 77u) << "a width of 0 leaves the measuring to the platform";
    EXPECT_EQ(item.itemHeight, 19u);

    EXPECT_EQ(menu.SetItemSize(118, 34), 1);
    menu.MeasureItem(&item);
    // The check mark's width is asked for rather than written as a number, so the test holds
    // whatever that width is.
    EXPECT_EQ(item.itemWidth, plat::UINT(118 - MenuCheckMarkWidth()));
    EXPECT_EQ(item.itemHeight, 34u);
}

// The notes tree's menu, from the pictures the skin generator writes.
TEST(BitmapMenuTest, GeneratedItemPicturesDrawByTheirFolderAndBaseName)
{
    TempDir dir;
    std::size_t written = 0;
    const skins::SkinRoots roots = WriteGeneratedSkins(dir.Path(), "image\\menu\\note\\", &written);
    ASSERT_EQ(written, 12u) << "four pictures of three items";

    CBitmapMenu menu;
    // Spelled with other capitals and separators than the path loaded below, so the drawing must
    // reach the same files through this form of the folder name.
    menu.SetImageFolder(roots.installation.string() + "/Image\\Menu\\Note\\");
    menu.SetItemSize(94, 40);
    for (const char* base : { "add", "modify", "delete" }) {
        SCOPED_TRACE(base);
        plat::Bitmap picture = plat::LoadImageFromFile(roots.installation / "image" / "menu" / "note"
            / (std::string(base) + "2.bmp"));
        ASSERT_EQ(picture.GetSize(), plat::Size({ 94, 40 }));
        std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(nullptr);
        source->SelectObject(picture);

        TestCanvas canvas(94, 40, kGround);
        plat::DRAWITEMSTRUCT item = MenuItemDraw(canvas, kSelect, kSelected, { 0, 0, 94, 40 }, base);
        menu.DrawItem(&item);
        int wrong = 0;
        // Samples every second pixel both ways, 20 rows of 47, and counts the differences so that
        // a bad picture gives one failure instead of hundreds.
        for (int y = 0; y < 40; y += 2)
            for (int x = 0; x < 94; x += 2)
                wrong += canvas.Pixel(x, y) != source->GetPixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// The main window's Search menu as a plain popup with text items.
plat::HMENU SearchMenu()
{
    plat::HMENU menu = plat::CreatePopupMenu();
    plat::AppendMenu(menu, plat::MF_STRING, 32776, u"full");
    plat::AppendMenu(menu, plat::MF_STRING, 32777, u"bookname");
    plat::AppendMenu(menu, plat::MF_STRING, 32778, u"author");
    plat::AppendMenu(menu, plat::MF_STRING, 32801, u"current");
    return menu;
}

// The main window attaches popups of its loaded menu: either may go first.
TEST(BitmapMenuTest, AnAttachedPopupOfALoadedMenuGoesSafelyWithEither)
{
    // The popup is reachable from two owners, the loaded menu and the object, so both orders of
    // destruction are run.
    for (bool objectFirst : { true, false }) {
        SCOPED_TRACE(objectFirst ? "object first" : "loaded menu first");
        plat::HMENU loaded = plat::CreateMenu();
        plat::HMENU search = SearchMenu();
        ASSERT_TRUE(plat::AppendMenu(loaded, plat::MF_POPUP, reinterpret_cast<plat::UINT_PTR>(search), u"Search"));
        auto menu = std::make_unique<CBitmapMenu>();
        // Must come before Attach, since it checks the refusal while the object holds no menu.
        EXPECT_EQ(menu->SetOwnerDrawItem(32777, "bookname", false), 0) << "no menu held";
        ASSERT_TRUE(menu->Attach(plat::GetSubMenu(loaded, 0)));
        if (objectFirst) {
            // The object's destructor takes the popup with it although the loaded menu still lists
            // it; destroying the loaded menu must then still succeed.
            menu.reset();
            EXPECT_FALSE(plat::IsMenu(search));
            EXPECT_TRUE(plat::DestroyMenu(loaded));
        } else {
            // Here the loaded menu takes its popup along, and the object's destructor is left with
            // a handle that is already dead.
            EXPECT_TRUE(plat::DestroyMenu(loaded));
            EXPECT_FALSE(plat::IsMenu(search));
            menu.reset();
        }
        EXPECT_FALSE(plat::IsMenu(loaded));
    }
}

// Picture n of item i of the Search menu has its own colour.
plat::COLORREF SearchPicture(int item, int n)
{
    // Red and blue tell the item and green the picture: item 0 with picture 1 is (30, 50, 200),
    // item 3 with picture 4 is (180, 200, 80). The components stay within 0 to 255 for the four
    // items and four pictures used.
    return RGB(30 + 50 * item, 50 * n, 200 - 40 * item);
}

// The owner is a plain window that draws no menu item: the menu's object
// draws and measures them.
TEST(BitmapMenuTest, ATrackedMenuIsDrawnByItsObjectAndReturnsTheClickedCommand)
{
    plat::testing::UiTestEnvironment env;
    TempDir dir;
    // String literals, because the items keep pointers to these names and read them again whenever
    // they are drawn.
    static const char* const kBases[] = { "full", "bookname", "author", "current" };
    static const plat::UINT kCommands[] = { 32776, 32777, 32778, 32801 };
    for (int i = 0; i < 4; ++i)
        for (int n = 1; n <= 4; ++n)
            ASSERT_TRUE(WriteSolidPicture(dir.Path() / (std::string(kBases[i]) + std::to_string(n) + ".bmp"), 118, 34,
                SearchPicture(i, n)));

    CBitmapMenu menu;
    ASSERT_TRUE(menu.Attach(SearchMenu()));
    menu.SetImageFolder(dir.Path().string() + "/");
    menu.SetItemSize(118, 34);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(menu.SetOwnerDrawItem(kCommands[i], kBases[i], false), 1);
    // Command 32777 sits at position 1 and 32801 at position 3, the positions the mouse steps and
    // the expected colours use.
    menu.CheckMenuItem(32777, plat::MF_CHECKED);
    menu.EnableMenuItem(32801, plat::MF_GRAYED);

    plat::CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, plat::testing::HostClass(), u"", plat::WS_POPUP | plat::WS_VISIBLE,
        { 0, 0, 400, 300 }, nullptr, 0));
    plat::testing::PumpPending();

    auto centre = [&](plat::UINT position) { return TrackedItemCentre(owner.m_hWnd, menu, position); };
    auto shown = [&] { return TrackedItemColours(owner.m_hWnd, menu, 4); };
    // Steps are queued before TrackPopupMenu is called, because that call does not return until
    // the menu closes; they run in order while it is tracking.
    auto then = [&](std::function<void()> step) { env.screen->Enqueue(plat::ui_step::Call(std::move(step))); };

    plat::Rect item;
    std::vector<plat::COLORREF> atRest, onChecked, onGrayed;
    // A step first records the colours left by the previous step's input and only then pushes its
    // own. Reading after the push would look at the menu before the mouse move had been handled.
    then([&] {
        plat::GetMenuItemRect(owner.m_hWnd, menu, 0, &item);
        atRest = shown();
        plat::testing::PushMouse(plat::InputKind::MouseMove, centre(1));
    });
    then([&] {
        onChecked = shown();
        plat::testing::PushMouse(plat::InputKind::MouseMove, centre(3));
    });
    then([&] {
        onGrayed = shown();
        plat::testing::PushClick(centre(3)); // a grayed item is not chosen
    });
    // Closes the menu by choosing position 2, command 32778. Had the click on the grayed item been
    // accepted, the call below would have returned 32801 instead.
    then([&] { plat::testing::PushClick(centre(2)); });
    EXPECT_EQ(menu.TrackPopupMenu(plat::TPM_RETURNCMD, 100, 50, &owner), 32778);

    EXPECT_EQ(item.Height(), 34);
    EXPECT_EQ(item.Width(), 118) << "the platform adds back the check mark taken off";
    const std::vector<plat::COLORREF> rest { SearchPicture(0, 1), SearchPicture(1, 4), SearchPicture(2, 1),
        SearchPicture(3, 3) };
    EXPECT_EQ(atRest, rest) << "drawn whole: checked 4, grayed 3";
    std::vector<plat::COLORREF> expected = rest;
    // Only the item under the mouse changes, from picture 4 to picture 2.
    expected[1] = SearchPicture(1, 2);
    EXPECT_EQ(onChecked, expected) << "a selected checked item shows its picture 2";
    EXPECT_EQ(onGrayed, rest) << "a selected grayed item keeps 3; the checked one left shows 4 again";
}

} // namespace
