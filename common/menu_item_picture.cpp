#include "common/menu_item_picture.h"

#include "common/skin_path.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/menu.h"

#include <cstdint>

void DrawMenuItemPicture(plat::DC& itemDc, const plat::Rect& at, std::string_view path)
{
    plat::Bitmap picture = LoadSkinBitmap(path);
    if (!picture)
        return;
    std::unique_ptr<plat::DC> memory = plat::DC::CreateCompatibleDC(&itemDc);
    if (!memory->SelectObject(picture))
        return;
    itemDc.BitBlt(at.left, at.top, at.Width(), at.Height(), memory.get(), 0, 0, plat::SRCCOPY);
}

int MenuCheckMarkWidth()
{
    return int(plat::LOWORD(std::uintptr_t(plat::GetMenuCheckMarkDimensions())));
}
