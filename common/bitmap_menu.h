// CBitmapMenu: a menu whose owner-drawn items are drawn entirely from
// picture files, one per item and state: image folder + the item's base
// name + a state suffix (BitmapMenuItemSuffix). The main window's Search,
// Tool, Setting and Help menus ("image\menu\popup\", 118 x 34) and the
// notes tree's menu ("image\menu\note\", 94 x 40) use it. An item's data is
// its base name, a text the caller keeps alive as long as the menu.
//
// It is the menu object of the menu it holds (Attach, CreatePopupMenu,
// ...): while that menu shows, the items its owner leaves undrawn come to
// DrawItem and MeasureItem here, and CMenu's destructor destroys the menu
// with the object. A popup attached from a loaded menu still sits in that
// menu as well; destroying both, in either order, is safe (a dead menu is
// refused).
#pragma once

#include "platform/ui/cmenu.h"
#include "platform/ui/owner_draw.h"

#include <string>
#include <string_view>

// "1.bmp" normal, "2.bmp" selected, "3.bmp" grayed or disabled, "4.bmp"
// checked, by the draw action: a selection change looks at disabled, then
// selected, then checked; drawing the whole item at checked, then
// disabled. Null for any other action (a focus change alone): nothing is
// drawn.
const char* BitmapMenuItemSuffix(plat::UINT itemAction, plat::UINT itemState);

class CBitmapMenu : public plat::CMenu {
public:
    CBitmapMenu() = default;

    // The prefix of the item pictures, with its trailing backslash.
    int SetImageFolder(std::string_view folder);
    int SetItemSize(int width, int height);

    // MakeMenuItemOwnerDrawn (menu_item_picture.h) on the menu held; 0
    // without one.
    int SetOwnerDrawItem(plat::UINT commandId, const char* baseName, bool isPopup);

    // Every item as wide as the configured width less the check mark and
    // as high as the configured height; a width of 0 leaves the platform's
    // measurement as it came.
    void MeasureItem(plat::MEASUREITEMSTRUCT* item) override;
    void DrawItem(plat::DRAWITEMSTRUCT* item) override;

private:
    std::string m_imageFolder;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
};
