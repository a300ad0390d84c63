// Owner-drawn menu items whose face is a picture file: the file is loaded
// anew for every draw (skin_path.h names) and copied from its top-left
// corner into the item's context at a rectangle, unstretched. A file that
// cannot be loaded leaves the item undrawn.
#pragma once

#include "platform/gdi/dc.h"

#include <string_view>

void DrawMenuItemPicture(plat::DC& itemDc, const plat::Rect& at, std::string_view path);

// The width of the platform's menu check mark, which owner-drawn items
// give up from their configured width: the low word of its check-mark
// dimensions.
int MenuCheckMarkWidth();
