/*
 * Marks menu items as owner-drawn and copies their pictures into the item's context by way of a
 * temporary memory context.
 */
#include "common/menu_item_picture.h"

#include "common/skin_path.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/menu.h"

#include <cstdint>

int MakeMenuItemOwnerDrawn(plat::HMENU menu, plat::UINT commandId, const char* baseName, bool isPopup)
{
    if (!menu || isPopup)
        return 0;
    // The id is passed twice: first to find the item, then as the id it keeps.
    const bool changed = plat::ModifyMenu(menu, commandId, plat::MF_BYCOMMAND | plat::MF_OWNERDRAW, commandId,
        reinterpret_cast<plat::UINT_PTR>(baseName));
    return changed ? 1 : 0;
}

void DrawMenuItemPicture(plat::DC& itemDc, const plat::Rect& at, std::string_view path)
{
    plat::Bitmap picture = LoadSkinBitmap(path);
    if (!picture)
        return;
    // Declared after the picture, so the context is destroyed first and no longer holds the
    // bitmap.
    std::unique_ptr<plat::DC> memory = plat::DC::CreateCompatibleDC(&itemDc);
    if (!memory->SelectObject(picture))
        return;
    itemDc.BitBlt(at.left, at.top, at.Width(), at.Height(), memory.get(), 0, 0, plat::SRCCOPY);
}

int MenuCheckMarkWidth()
{
    return int(plat::LOWORD(std::uintptr_t(plat::GetMenuCheckMarkDimensions())));
}
