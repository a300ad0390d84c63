/*
 * Exercises menus through their public calls, on one table of two popups with a third nested in
 * the second. The fixture loads the table anew for each test, so a test may edit or destroy parts
 * of it without touching the next. Within a test many steps build on the edits just before them,
 * so positions and expected states depend on the order of the calls.
 */
#include "platform/ui/menu.h"

#include "platform/ui/cmenu.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// A menu bar of two popups, the second holding a nested popup, as the
// control modules write theirs.
const MenuTemplate kMenu {
    202,
    {
        { u"Page", 0, MF_POPUP, {
            { u"SelAll", 32768 },
            { u"", 0, MF_SEPARATOR },
            { u"Copy", 57634, MF_GRAYED },
        } },
        { u"back", 0, MF_POPUP, {
            { u"UnSel", 32769, MF_CHECKED },
            { u"Marks", 0, MF_POPUP, {
                { u"Comma", 32774 },
                { u"Stop", 32775, MF_OWNERDRAW, {}, 0x1234 },
            } },
        } },
    },
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = LoadMenuIndirect(kMenu);
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override { DestroyMenu(menu); }
    HMENU menu = nullptr;
};

TEST_F(MenuTest, ATableBecomesPopupsWithTheirItems)
{
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU page = GetSubMenu(menu, 0);
    HMENU back = GetSubMenu(menu, 1);
    ASSERT_TRUE(IsMenu(page));
    ASSERT_TRUE(IsMenu(back));
    EXPECT_EQ(GetMenuItemID(menu, 0), kNoMenuItem) << "a popup item has no command id";
    EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), u"back");

    struct Row {
        HMENU in;
        int position;
        UINT id;
        std::u16string text;
        UINT state;
    };
    const Row rows[] = {
        { page, 0, 32768, u"SelAll", MF_ENABLED },
        { page, 1, 0, u"", MF_SEPARATOR },
        { page, 2, 57634, u"Copy", MF_GRAYED },
        { back, 0, 32769, u"UnSel", MF_CHECKED },
    };
    // The state is compared as a whole, so a stray bit, such as a stored MF_BYPOSITION, would fail
    // the row too.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        EXPECT_EQ(GetMenuItemID(r.in, r.position), r.id);
        EXPECT_EQ(GetMenuString(r.in, UINT(r.position), MF_BYPOSITION), r.text);
        EXPECT_EQ(GetMenuState(r.in, UINT(r.position), MF_BYPOSITION), r.state);
    }
    // A popup's state carries its item count in the high byte.
    EXPECT_EQ(GetMenuState(back, 1, MF_BYPOSITION), MF_POPUP | (2u << 8));

    MenuItemInfo info;
    // The search starts at the bar and goes through the second popup into Marks. The item keeps
    // its table text although it is owner-drawn, which an item appended with item data alone would
    // not have.
    ASSERT_TRUE(GetMenuItemInfo(menu, 32775, false, &info)) << "found by command in the nested popup";
    EXPECT_EQ(info.flags, MF_OWNERDRAW);
    EXPECT_EQ(info.itemData, 0x1234u);
    EXPECT_EQ(info.text, u"Stop");

    // A popup without items is no table of ours.
    EXPECT_EQ(LoadMenuIndirect({ 1, { { u"Empty", 0, MF_POPUP } } }), nullptr);
}

TEST_F(MenuTest, EnablingAndCheckingByCommandReachNestedPopupsAndReturnThePreviousState)
{
    // This is the menu that holds 32774, so reading its position 0 shows that the call by command
    // on the bar changed the nested item itself.
    HMENU marks = GetSubMenu(GetSubMenu(menu, 1), 1);
    EXPECT_EQ(EnableMenuItem(menu, 32774, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(marks, 0, MF_BYPOSITION), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(marks, 0, MF_BYPOSITION | MF_DISABLED), MF_GRAYED) << "disabled, not greyed";
    EXPECT_EQ(GetMenuState(marks, 0, MF_BYPOSITION), MF_DISABLED);
    // MF_BYCOMMAND and MF_ENABLED are both zero, so this looks the item up by command and clears
    // both state bits.
    EXPECT_EQ(EnableMenuItem(menu, 32774, MF_ENABLED), MF_DISABLED);

    EXPECT_EQ(CheckMenuItem(menu, 32769, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 32769, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 32769, MF_BYCOMMAND), MF_CHECKED);

    EXPECT_EQ(EnableMenuItem(menu, 999, MF_GRAYED), kNoMenuItem);
    // Marks has two items, so position 5 is past the end. InsertMenu would append there, but a
    // state change has no item to work on.
    EXPECT_EQ(CheckMenuItem(marks, 5, MF_BYPOSITION | MF_CHECKED), kNoMenuItem);
}

TEST_F(MenuTest, ItemsChangeInPlaceAndPopupsGoWithTheirItemUnlessRemoved)
{
    HMENU page = GetSubMenu(menu, 0);
    // Owner-drawn under the same id, as the bitmap menus make their items.
    ASSERT_TRUE(ModifyMenu(menu, 32768, MF_BYCOMMAND | MF_OWNERDRAW, 32768, UINT_PTR(77)));
    MenuItemInfo info;
    ASSERT_TRUE(GetMenuItemInfo(page, 0, true, &info));
    EXPECT_EQ(info.flags, MF_OWNERDRAW);
    EXPECT_EQ(info.id, 32768u);
    EXPECT_EQ(info.itemData, 77u);

    // Copy is at index 2 of page, so the new item takes 2 and Copy moves to 3. The later append
    // therefore lands at 4.
    ASSERT_TRUE(InsertMenu(menu, 57634, MF_BYCOMMAND, 40000, u"Before copy"));
    EXPECT_EQ(GetMenuItemID(page, 2), 40000u);
    EXPECT_FALSE(InsertMenu(menu, 31, MF_BYCOMMAND, 40001, u"nowhere"));
    ASSERT_TRUE(AppendMenu(page, MF_STRING, 40002, u"Last"));
    EXPECT_EQ(GetMenuItemID(page, 4), 40002u);

    HMENU back = GetSubMenu(menu, 1);
    HMENU marks = GetSubMenu(back, 1);
    // Marks leaves alive, owned by no menu, and the append below puts it back at index 1.
    // DeleteMenu on the same position then shows the difference between the two calls.
    ASSERT_TRUE(RemoveMenu(back, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(marks)) << "removing keeps the popup";
    EXPECT_EQ(GetMenuItemCount(back), 1);
    ASSERT_TRUE(AppendMenu(back, MF_POPUP, reinterpret_cast<UINT_PTR>(marks), u"Marks again"));
    ASSERT_TRUE(DeleteMenu(back, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(marks)) << "deleting destroys it";

    EXPECT_FALSE(AppendMenu(back, MF_POPUP, reinterpret_cast<UINT_PTR>(marks), u"dead popup"));
}

TEST_F(MenuTest, DeadHandlesAreRefused)
{
    // Fetched while the parent is alive, since GetSubMenu returns null for a dead menu. The loop
    // then covers both the menu destroyed directly and the popup that went with it.
    HMENU page = GetSubMenu(menu, 0);
    ASSERT_TRUE(DestroyMenu(menu));
    for (HMENU dead : { menu, page }) {
        EXPECT_FALSE(IsMenu(dead));
        EXPECT_EQ(GetMenuItemCount(dead), -1);
        EXPECT_EQ(EnableMenuItem(dead, 0, MF_BYPOSITION), kNoMenuItem);
        EXPECT_FALSE(AppendMenu(dead, MF_STRING, 1, u"x"));
        EXPECT_FALSE(DestroyMenu(dead));
    }
    // TearDown then passes null instead of the handle destroyed above.
    menu = nullptr;
}

TEST_F(MenuTest, ACMenuOwnsWhatItAttachesAndWrapsTheRest)
{
    HMENU page = GetSubMenu(menu, 0);
    // No CMenu is attached to page yet, so FromHandle gives the wrapper and FromHandlePermanent
    // has nothing to return.
    CMenu* wrapper = CMenu::FromHandle(page);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper, CMenu::FromHandle(page)) << "one wrapper per menu";
    EXPECT_EQ(CMenu::FromHandlePermanent(page), nullptr);
    EXPECT_EQ(wrapper->GetMenuItemID(0), 32768u);

    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(page));
        EXPECT_EQ(CMenu::FromHandle(page), &owner);
        CMenu other;
        EXPECT_FALSE(other.Attach(page)) << "one object per menu";
        // Detaching before the scope ends keeps page alive, because a CMenu destroys the menu it
        // still holds, as the delete further down shows.
        EXPECT_EQ(owner.Detach(), page);
    }
    EXPECT_TRUE(IsMenu(page)) << "a detached menu outlives its object";

    // Made with new so that the test decides when its destructor runs. Both handles are copied out
    // first, since loaded can't be read after the delete.
    CMenu* loaded = new CMenu;
    ASSERT_TRUE(loaded->LoadMenu(kMenu));
    HMENU loadedPage = loaded->GetSubMenu(0)->m_hMenu;
    CMenu popupObject;
    // The popup now has an object of its own but still belongs to the loaded menu. Destroying that
    // menu takes the popup along, and DestroyMenuTree clears this object's handle.
    ASSERT_TRUE(popupObject.Attach(loadedPage));
    HMENU handle = loaded->m_hMenu;
    delete loaded;
    EXPECT_FALSE(IsMenu(handle)) << "the object destroys its menu";
    EXPECT_FALSE(IsMenu(loadedPage));
    EXPECT_EQ(popupObject.m_hMenu, nullptr) << "an object attached to a destroyed popup lets go of it";
}

} // namespace
} // namespace plat
