/*
 * Turns a draw request for a menu item into the name of one picture file and draws that file into
 * the item's rectangle. The folder and size are set once for the whole menu, while the base name
 * travels in the item's own data, so DrawItem needs no lookup by command.
 */
#include "common/bitmap_menu.h"

#include "common/menu_item_picture.h"

#include <algorithm>

const char* BitmapMenuItemSuffix(plat::UINT itemAction, plat::UINT itemState)
{
    const bool disabled = (itemState & (plat::ODS_GRAYED | plat::ODS_DISABLED)) != 0;
    const bool checked = (itemState & plat::ODS_CHECKED) != 0;
    // Tested first, so it wins when both actions are set: selected and checked gives "2.bmp" here,
    // but "4.bmp" when only the whole item is drawn.
    if (itemAction & plat::ODA_SELECT) {
        if (disabled)
            return "3.bmp";
        if (itemState & plat::ODS_SELECTED)
            return "2.bmp";
        return checked ? "4.bmp" : "1.bmp";
    }
    if (itemAction & plat::ODA_DRAWENTIRE) {
        if (checked)
            return "4.bmp";
        return disabled ? "3.bmp" : "1.bmp";
    }
    return nullptr;
}

int CBitmapMenu::SetOwnerDrawItem(plat::UINT commandId, const char* baseName, bool isPopup)
{
    return MakeMenuItemOwnerDrawn(m_hMenu, commandId, baseName, isPopup);
}

int CBitmapMenu::SetImageFolder(std::string_view folder)
{
    m_imageFolder = folder;
    return 1;
}

int CBitmapMenu::SetItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
    return 1;
}

void CBitmapMenu::MeasureItem(plat::MEASUREITEMSTRUCT* item)
{
    if (!item || m_itemWidth == 0)
        return;
    // Without the clamp, a width below the check mark's would turn into a huge unsigned number.
    item->itemWidth = plat::UINT(std::max(0, m_itemWidth - MenuCheckMarkWidth()));
    item->itemHeight = plat::UINT(m_itemHeight);
}

void CBitmapMenu::DrawItem(plat::DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || !item->itemData)
        return;
    const char* suffix = BitmapMenuItemSuffix(item->itemAction, item->itemState);
    if (!suffix)
        return;
    const char* baseName = reinterpret_cast<const char*>(item->itemData);
    DrawMenuItemPicture(*item->hDC, item->rcItem, m_imageFolder + baseName + suffix);
}
