/*
 * Checks the menu through the platform's own menu calls: first the edit menu as the control gets
 * it, on its own, then the two other sub-menus as the template builds them. Item positions,
 * commands and texts are compared, and each test destroys the menu it made.
 */
#include "controls/pageview/control/edit_menu.h"

#include "controls/pageview/control/folioc_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(EditMenu, TheEditMenuIsSubMenuZeroOnItsOwn)
{
    plat::HMENU menu = LoadEditMenu();
    ASSERT_TRUE(menu);
    // Taken out of menu 202, which is gone: the edit menu lives on.
    EXPECT_TRUE(plat::IsMenu(menu));
    struct Item {
        plat::UINT id;
        std::u16string text;
    } const items[] = {
        { folioc::kCommandSelectAll, u"SelAll" },
        { folioc::kCommandUnselect, u"UnSel" },
        { folioc::kCommandCopy, u"Copy" },
        { folioc::kCommandWordPad, u"打开写字板" },
    };
    ASSERT_EQ(plat::GetMenuItemCount(menu), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plat::GetMenuItemID(menu, i), items[i].id);
        EXPECT_EQ(plat::GetMenuString(menu, plat::UINT(i), plat::MF_BYPOSITION), items[i].text);
    }
    EXPECT_TRUE(plat::DestroyMenu(menu));
}

TEST(EditMenu, TheOtherSubMenusCarryTheBookmarkAndPunctuationCommands)
{
    plat::HMENU menu = plat::LoadMenuIndirect(FoliocMenuTemplate());
    ASSERT_TRUE(menu);
    ASSERT_EQ(plat::GetMenuItemCount(menu), 3);
    EXPECT_EQ(plat::GetMenuString(menu, 1, plat::MF_BYPOSITION), u"Note");
    plat::HMENU note = plat::GetSubMenu(menu, 1);
    ASSERT_EQ(plat::GetMenuItemCount(note), 18);
    // The bookmark command, 32773, comes right before the first punctuation command, 32774, so one
    // run of numbers covers all 18 items, up to 32790.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(plat::GetMenuItemID(note, i), folioc::kCommandBookmark + plat::UINT(i));
    EXPECT_EQ(plat::GetMenuString(note, 0, plat::MF_BYPOSITION), u"书签");
    // The bookmark takes position 0, so position 15 holds punctuation name 14.
    EXPECT_EQ(plat::GetMenuString(note, 15, plat::MF_BYPOSITION), u"书名号");

    plat::HMENU back = plat::GetSubMenu(menu, 2);
    ASSERT_EQ(plat::GetMenuItemCount(back), 5);
    EXPECT_EQ(plat::GetMenuItemID(back, 2), folioc::kCommandCopy);
    EXPECT_EQ(plat::GetMenuString(back, 4, plat::MF_BYPOSITION), u"添加标点");
    plat::HMENU marks = plat::GetSubMenu(back, 4);
    ASSERT_EQ(plat::GetMenuItemCount(marks), 17);
    // The last mark is 32774 + 16 = 32790; index 17 is the first without a name.
    EXPECT_EQ(plat::GetMenuItemID(marks, 16), 32790u);
    EXPECT_EQ(PunctuationMenuName(16), u"重点号");
    EXPECT_TRUE(PunctuationMenuName(17).empty());
    EXPECT_TRUE(PunctuationMenuName(-1).empty());
    plat::DestroyMenu(menu);
}

} // namespace
