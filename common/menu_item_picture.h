// Owner-drawn menu items whose face is a picture file: the file is loaded
// anew for every draw (skin_path.h names) and copied from its top-left
// corner into the item's context at a rectangle, unstretched. A file that
// cannot be loaded leaves the item undrawn.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/menu.h"

#include <string_view>

// Makes the item with that command id (looked up through the popups too)
// owner-drawn with the same id and baseName as its data; baseName must
// live as long as the menu. The item's text and its grayed, disabled and
// checked state are replaced, as by ModifyMenu. 1 when the item changed;
// 0 for a null menu or no such item, or with isPopup: a popup item has no
// command id to be found by, so nothing changes.
int MakeMenuItemOwnerDrawn(plat::HMENU menu, plat::UINT commandId, const char* baseName, bool isPopup);

void DrawMenuItemPicture(plat::DC& itemDc, const plat::Rect& at, std::string_view path);

// The width of the platform's menu check mark, which owner-drawn items
// give up from their configured width: the low word of its check-mark
// dimensions.
int MenuCheckMarkWidth();
