// CBitmapPopupMenu: a popup menu whose owner-drawn items are drawn from
// picture files named after the item, in three states: image folder + the
// item's base name + the picture number + ".bmp" ("copy2.bmp"). The page
// view control's edit menu ("image\menu\edit\", 94 x 33) and the
// navigation menu control's page, roll, book and hit menus use it. An
// item's data is its base name, a text that lives as long as the menu.
// The owner hands WM_MEASUREITEM and WM_DRAWITEM for menus to MeasureItem
// and DrawItem.
//
// The object owns the menu it is given (SetMenu) and destroys it with
// itself. A popup taken from a loaded menu still sits in that menu as well;
// destroying both, in either order, is safe (a dead menu is refused).
#pragma once

#include "platform/ui/menu.h"
#include "platform/ui/owner_draw.h"

#include <string>
#include <string_view>

// 1 normal, 2 selected, 3 grayed or disabled, by the draw action: a
// selection change looks at disabled, then selected (checked items take
// 1); drawing the whole item gives 1 when checked, else 3 when disabled,
// else 1. 0 for any other action (a focus change alone): nothing drawn.
int PopupMenuPictureNumber(plat::UINT itemAction, plat::UINT itemState);

class CBitmapPopupMenu {
public:
    CBitmapPopupMenu() = default;
    ~CBitmapPopupMenu();
    CBitmapPopupMenu(const CBitmapPopupMenu&) = delete;
    CBitmapPopupMenu& operator=(const CBitmapPopupMenu&) = delete;

    // Takes the menu to own; a null menu is ignored. A menu held before is
    // destroyed (it would otherwise be lost with nobody to destroy it).
    // spare is kept and not read.
    void SetMenu(plat::HMENU menu, plat::UINT spare);
    plat::HMENU Menu() const { return m_menu; }

    // The prefix of the picture names, ending in a backslash.
    int SetImageFolder(std::string_view folder);
    void SetItemSize(int width, int height);

    // MakeMenuItemOwnerDrawn (menu_item_picture.h) on the menu held; 0
    // without one.
    int SetOwnerDrawItem(plat::UINT commandId, const char* baseName, bool popupFlag);

    // With a size set: one pixel less than it in height, and in width one
    // less than it and the check mark; without one, nothing changes.
    void MeasureItem(plat::MEASUREITEMSTRUCT* item);
    // The picture over the item rectangle grown by 2 pixels on every side.
    void DrawItem(plat::DRAWITEMSTRUCT* item);

private:
    plat::HMENU m_menu = nullptr;
    plat::UINT m_spare = 0;
    std::string m_imageFolder;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
};
