/*
 * Runs a table of cases, each against a freshly built menu with a nested popup, and checks the
 * return value together with the item's stored state.
 */
#include "common/menu_item_picture.h"

#include <gtest/gtest.h>

namespace {

struct OwnerDrawCase {
    const char* name;
    bool withMenu;
    plat::UINT command;
    bool isPopup;
    int result;
};

const OwnerDrawCase kOwnerDrawCases[] = {
    { "an item of the menu", true, 57634, false, 1 },
    { "an item inside a nested popup", true, 32790, false, 1 },
    { "no such command", true, 40000, false, 0 },
    { "the popup flag", true, 57634, true, 0 },
    { "no menu", false, 57634, false, 0 },
};

TEST(MenuItemPictureTest, AnItemFoundByCommandBecomesOwnerDrawnWithItsBaseName)
{
    // Static, so the address stored in the menu stays valid; the check below compares the pointer,
    // not the text.
    static const char kBase[] = "copy";
    for (const OwnerDrawCase& c : kOwnerDrawCases) {
        SCOPED_TRACE(c.name);
        plat::HMENU edit = plat::CreatePopupMenu();
        plat::AppendMenu(edit, plat::MF_STRING, 32768, u"SelAll");
        plat::AppendMenu(edit, plat::MF_STRING, 57634, u"Copy");
        plat::HMENU punctuation = plat::CreatePopupMenu();
        plat::AppendMenu(punctuation, plat::MF_STRING, 32790, u"。");
        plat::AppendMenu(edit, plat::MF_POPUP, reinterpret_cast<plat::UINT_PTR>(punctuation), u"添加标点");
        // Graying the item first tells the outcomes apart: a successful change clears the flag, a
        // refused one leaves it.
        plat::EnableMenuItem(edit, c.command, plat::MF_GRAYED);
        EXPECT_EQ(MakeMenuItemOwnerDrawn(c.withMenu ? edit : nullptr, c.command, kBase, c.isPopup), c.result);

        plat::MenuItemInfo info;
        // Looks up by command id, not position, and in the real menu even when the call was given
        // null.
        const bool found = plat::GetMenuItemInfo(edit, c.command, false, &info);
        if (c.result) {
            ASSERT_TRUE(found);
            EXPECT_EQ(info.flags, plat::MF_OWNERDRAW) << "owner-drawn, enabled, as ModifyMenu leaves it";
            EXPECT_EQ(info.id, c.command);
            EXPECT_EQ(info.itemData, reinterpret_cast<plat::UINT_PTR>(kBase));
        } else if (found) {
            EXPECT_EQ(info.flags, plat::MF_GRAYED) << "nothing changed";
            EXPECT_EQ(info.itemData, 0u);
        }
        // SelAll, Copy and the popup: the item was replaced, not added.
        EXPECT_EQ(plat::GetMenuItemCount(edit), 3);
        plat::DestroyMenu(edit);
    }
}

} // namespace
