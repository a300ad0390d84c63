/*
 * Turns a menu item's draw action and state into a picture number, and that number into the file
 * painted over the item. An item's data is read as a pointer to its base name, so drawing only
 * joins folder, name and number. The held menu is destroyed on replacement or with the object.
 */
#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "common/menu_item_picture.h"

#include <algorithm>
#include <string>

int PopupMenuPictureNumber(plat::UINT itemAction, plat::UINT itemState)
{
    const bool disabled = (itemState & (plat::ODS_GRAYED | plat::ODS_DISABLED)) != 0;
    // Selection is tested first, so an action with both bits set follows the selection rules.
    if (itemAction & plat::ODA_SELECT) {
        if (disabled)
            return 3;
        return (itemState & plat::ODS_SELECTED) ? 2 : 1;
    }
    if (itemAction & plat::ODA_DRAWENTIRE) {
        if (itemState & plat::ODS_CHECKED)
            return 1;
        return disabled ? 3 : 1;
    }
    return 0;
}

CBitmapPopupMenu::~CBitmapPopupMenu()
{
    if (m_menu)
        plat::DestroyMenu(m_menu);
}

void CBitmapPopupMenu::SetMenu(plat::HMENU menu, plat::UINT spare)
{
    if (!menu)
        return;
    // Setting the held menu again must not destroy it, or m_menu would keep a dead handle.
    if (m_menu && m_menu != menu)
        plat::DestroyMenu(m_menu);
    m_menu = menu;
    m_spare = spare;
}

int CBitmapPopupMenu::SetOwnerDrawItem(plat::UINT commandId, const char* baseName, bool popupFlag)
{
    return MakeMenuItemOwnerDrawn(m_menu, commandId, baseName, popupFlag);
}

int CBitmapPopupMenu::SetImageFolder(std::string_view folder)
{
    m_imageFolder = folder;
    return 1;
}

void CBitmapPopupMenu::SetItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
}

void CBitmapPopupMenu::MeasureItem(plat::MEASUREITEMSTRUCT* item)
{
    if (!item || m_itemWidth == 0)
        return;
    // Clamped at 0 because a negative int turned into UINT would become a huge size.
    item->itemHeight = plat::UINT(std::max(0, m_itemHeight - 1));
    item->itemWidth = plat::UINT(std::max(0, m_itemWidth - MenuCheckMarkWidth() - 1));
}

void CBitmapPopupMenu::DrawItem(plat::DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || !item->itemData)
        return;
    const int number = PopupMenuPictureNumber(item->itemAction, item->itemState);
    if (number == 0)
        return;
    const char* baseName = reinterpret_cast<const char*>(item->itemData);
    const plat::Rect& r = item->rcItem;
    DrawMenuItemPicture(*item->hDC, { r.left - 2, r.top - 2, r.right + 2, r.bottom + 2 },
        m_imageFolder + baseName + std::to_string(number) + ".bmp");
}
