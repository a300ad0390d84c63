/*
 * Opens a popup menu at a client point, converted to the screen point the menu call needs, and
 * clamps points into a rectangle.
 */
#include "controls/pageview/view/view_popup.h"

#include "platform/ui/popup_menu.h"
#include "platform/ui/window_geometry.h"

#include <algorithm>

bool OpenViewPopup(plat::HWND window, plat::HMENU popup, plat::Point clientPoint)
{
    if (!window || !popup)
        return false;
    plat::Point screen = clientPoint;
    if (!plat::ClientToScreen(window, &screen))
        return false;
    return plat::TrackPopupMenu(popup, plat::TPM_LEFTALIGN | plat::TPM_TOPALIGN | plat::TPM_VERTICAL, screen.x,
               screen.y, window)
        != 0;
}

plat::Point HoldInside(plat::Point point, const plat::Rect& rect)
{
    if (rect.IsEmpty())
        return { rect.left, rect.top };
    // Right and bottom are exclusive, hence the less one. An empty rectangle has returned above,
    // as clamp needs a lower bound no greater than the upper.
    return { std::clamp(point.x, rect.left, rect.right - 1), std::clamp(point.y, rect.top, rect.bottom - 1) };
}
