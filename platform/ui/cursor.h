// Cursors: the shape the pointer shows. The window under the pointer sets it
// on WM_SETCURSOR (by default the class cursor in the client area, the arrow
// elsewhere); the backend shows it. A cursor handle points at an object that
// whoever made it keeps for the life of the process (system cursors are
// static; loaded cursors belong to their module's resources).
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/ui/ui_types.h"

namespace plat {

struct CursorObject {
    int systemId = 0;    // IDC_* for the system cursors, else 0
    Bitmap image;        // may be empty for system cursors
    Bitmap mask;
    Point hotSpot;
};
using HCURSOR = const CursorObject*;

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;

// The system cursor of that id, or null for another id.
HCURSOR LoadSystemCursor(int id);

// Makes the cursor current and returns the one before; null hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The display counter: the cursor shows while it is 0 or more. Returns the
// new count.
int ShowCursor(bool show);
int CursorShowCount();

} // namespace plat
