// What both page views do with the window they draw on: open the edit
// menu at a point and hold a point inside the client area.
#pragma once

#include "platform/ui/menu.h"
#include "platform/ui/ui_types.h"

// Shows the popup menu with its top-left corner at a client point of the
// window, which owns it and gets the chosen command as WM_COMMAND. False
// when there is no menu or it could not show.
bool OpenViewPopup(plat::HWND window, plat::HMENU popup, plat::Point clientPoint);

// The point moved to the nearest pixel inside the rectangle.
plat::Point HoldInside(plat::Point point, const plat::Rect& rect);
