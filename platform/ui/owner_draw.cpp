/*
 * Lets a control's parent paint it, by a WM_DRAWITEM that is handled before the call returns.
 * Without a parent nothing is drawn.
 */
#include "platform/ui/owner_draw.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_tree.h"

namespace plat {

void DrawControlByParent(HWND control, UINT ctlType, UINT itemState, DC* dc, const Rect& rect)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    DRAWITEMSTRUCT item;
    item.CtlType = ctlType;
    item.CtlID = UINT(GetDlgCtrlID(control));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = itemState;
    item.hwndItem = control;
    item.hDC = dc;
    item.rcItem = rect;
    // The record lives on this stack, so the parent may use the pointer only during the send.
    SendMessage(parent, WM_DRAWITEM, item.CtlID, PtrToLParam(&item));
}

} // namespace plat
