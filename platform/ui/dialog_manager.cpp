/*
 * Builds dialog windows from templates and supplies their default behaviour. Creation converts
 * dialog units to pixels, makes the window hidden, attaches a per-dialog state with font, base
 * units, default id and hosted control sites, then adds the controls and lets the dialog
 * initialise itself before it is shown. The window procedure and the key handling later read that
 * state and the saved focus. Messages sent on the way can run handlers that destroy windows, so
 * handles are checked again after such calls.
 */
#include "platform/ui/dialog_manager.h"

#include "platform/com/guid.h"
#include "platform/msgbox/message_box.h"
#include "platform/ui/control_site.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

// Ties the class name used by CreateDialogIndirect to DefDlgProc, the procedure that handles what
// a dialog object leaves over.
const BuiltInWindowClass kDialogClass({ CS_DBLCLKS, &DefDlgProc, LoadSystemCursor(IDC_ARROW), Brush(), u"#32770" });

bool Within(HWND dialog, HWND hwnd)
{
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

HWND FirstTabStop(HWND dialog)
{
    return GetNextDlgTabItem(dialog, nullptr, false);
}

void RestoreFocus(HWND dialog)
{
    HWND saved = dialog->savedFocus;
    // The saved control may have been destroyed, hidden or disabled while the dialog was inactive,
    // so it is tested before use.
    if (saved && IsChild(dialog, saved) && IsWindowVisible(saved) && IsWindowEnabled(saved)) {
        SetFocus(saved);
        return;
    }
    // Without a tab stop the dialog itself takes the focus, so that keys still reach it.
    HWND first = FirstTabStop(dialog);
    SetFocus(first ? first : dialog);
}

} // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cases below read fields through the handle, so an unregistered one has to stop here.
    if (!IsRegisteredWindow(dialog))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_ERASEBKGND: {
        DC* dc = reinterpret_cast<DC*>(wParam);
        // The dialog asks itself for the brush, which gives its own message handlers the chance to
        // choose the background.
        const Brush* brush = reinterpret_cast<const Brush*>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, PtrToLParam(dialog)));
        if (dc && brush && *brush)
            dc->FillRect(ClientBounds(dialog), *brush);
        return 1;
    }
    case WM_CLOSE: {
        // A missing Cancel button does not block closing: the command is then posted with a null
        // control. Posting lets the WM_CLOSE handler return before the dialog starts to end.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), PtrToLParam(cancel));
        return 0;
    }
    case DM_GETDEFID:
        // The state is attached after the window is created, so a query during creation gets 0,
        // which lacks DC_HASDEFID and reads as no default button.
        return dialog->dialog ? LRESULT(MAKELONG(unsigned(dialog->dialog->defaultId), DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        if (dialog->dialog)
            dialog->dialog->defaultId = int(wParam);
        return 1;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // A focus outside the dialog is not recorded, which keeps the earlier saved control.
            if (Within(dialog, GetFocus()))
                dialog->savedFocus = GetFocus();
        } else if (!dialog->minimized && !Within(dialog, GetFocus())) {
            RestoreFocus(dialog);
        }
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous)
{
    if (!IsRegisteredWindow(dialog))
        return nullptr;
    std::vector<HWND> stops;
    // Tests the control's own WS_VISIBLE bit, not whether it is on screen, so tab stops are found
    // while the dialog is still hidden. Children of children are not searched.
    for (WindowObject* k : dialog->children)
        if (k->life == WindowLife::Alive && (k->style & WS_TABSTOP) && (k->style & WS_VISIBLE) && !(k->style & WS_DISABLED))
            stops.push_back(k);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    // A null control, or one that is no tab stop, starts the search at the first stop, or at the
    // last when going backwards.
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    std::size_t i = std::size_t(it - stops.begin());
    std::size_t n = stops.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero. With three
    // stops, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going on from 2 gives 0.
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND CreateDialogIndirect(const DialogTemplate& t, HWND parent, CWnd* dialogObject, LPARAM initParam)
{
    auto state = std::make_unique<DialogState>();
    state->font = DialogFontFor(t);
    state->baseUnits = DialogBaseUnits(state->font);
    Size base = state->baseUnits;
    // With base units of 8 by 16, a template of 200 by 100 gets a client area of 400 by 200
    // pixels.
    int cx = MulDiv(t.cx, base.cx, 4);
    int cy = MulDiv(t.cy, base.cy, 8);
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // Adjusting a rectangle at 0,0 leaves the frame's thickness as negative left and top values.
    // Adding these to the origin puts the client area, not the frame, at the template's position.
    Rect frame { 0, 0, cx, cy };
    AdjustWindowRectEx(&frame, t.style, false, exStyle);
    Point origin { MulDiv(t.x, base.cx, 4), MulDiv(t.y, base.cy, 8) };
    // A pop-up is placed relative to its owner's client area but created in screen coordinates. A
    // child's coordinates are relative to the parent already.
    if (!(t.style & WS_CHILD) && parent && IsWindow(parent)) {
        Point owner {};
        ClientToScreen(parent, &owner);
        origin.x += owner.x;
        origin.y += owner.y;
    }
    if (dialogObject) {
        if (dialogObject->m_hWnd)
            return nullptr;
        // The object is handed over through a per-thread slot, because it must be attached before
        // CreateWindowEx returns to receive the first messages. The slot is cleared afterwards
        // even on failure, so no later window picks it up.
        ThisUiThread().pendingAttach = dialogObject;
    }
    HWND dialog = CreateWindowEx(exStyle, u"#32770", t.caption, t.style & ~WS_VISIBLE, origin.x + frame.left,
        origin.y + frame.top, frame.Width(), frame.Height(), parent, t.id);
    ThisUiThread().pendingAttach = nullptr;
    if (!dialog)
        return nullptr;
    dialog->dialog = std::move(state);
    DialogState& d = *dialog->dialog;
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(&d.font), 0);

    for (const DialogItem& item : t.items) {
        Rect r { MulDiv(item.x, base.cx, 4), MulDiv(item.y, base.cy, 8), 0, 0 };
        // The width is rounded apart from the position, so equal widths in the template stay equal
        // in pixels. With a base of 7, x = 3 and cx = 3 give 5 + 5 = 10, whereas scaling the right
        // edge 6 would give 11.
        r.right = r.left + MulDiv(item.cx, base.cx, 4);
        r.bottom = r.top + MulDiv(item.cy, base.cy, 8);
        HWND control = nullptr;
        if (!item.className.empty() && item.className.front() == u'{') {
            std::optional<Guid> clsid = Guid::Parse(item.className);
            // Reported when the identifier does not parse, since no site is then tried.
            HRESULT hr = E_INVALIDARG;
            std::shared_ptr<ControlSite> site;
            if (clsid)
                site = ControlSite::Create(dialog, *clsid, r, item.id, (item.style & WS_VISIBLE) != 0, &hr);
            if (site) {
                // The window is fetched before the move, which leaves the local pointer empty. The
                // dialog's state keeps the site from here on.
                control = site->Window();
                d.sites.push_back(std::move(site));
            } else {
                std::fprintf(stderr, "dialog %d: the control of class %s cannot be hosted (0x%08X)\n", t.id,
                    std::string(item.className.begin(), item.className.end()).c_str(), unsigned(hr));
            }
        } else {
            control = CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                r.Width(), r.Height(), dialog, item.id);
        }
        // Creating a control may have run code that destroyed the dialog, in which case there is
        // nothing left to tear down.
        if (!control || !IsWindow(dialog)) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            return nullptr;
        }
        if (IsWindow(control))
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(&d.font), 0);
    }

    if (t.style & DS_CENTER)
        CenterWindow(dialog);
    HWND first = FirstTabStop(dialog);
    LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, WPARAM(first), initParam);
    if (!IsWindow(dialog))
        return nullptr;
    // The handler may have destroyed this control. A dialog bar leaves the focus where it is in
    // its parent window.
    if (focusFirst && first && IsWindow(first) && !(t.style & WS_CHILD))
        SetFocus(first);
    if ((t.style & WS_VISIBLE) && !IsWindowVisible(dialog))
        ShowWindow(dialog, (t.style & WS_CHILD) ? SW_SHOWNA : SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

bool IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !IsRegisteredWindow(dialog) || !Within(dialog, msg->hwnd) || msg->message != WM_KEYDOWN)
        return false;
    UINT vk = UINT(msg->wParam);
    if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE)
        return false;
    // The control sees the key and the message, so it can claim one key and leave another to the
    // dialog.
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, PtrToLParam(msg));
    if (code & DLGC_WANTALLKEYS)
        return false;
    if (vk == VK_TAB) {
        if (code & DLGC_WANTTAB)
            return false;
        HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        if (next) {
            SetFocus(next);
            if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(next, EM_SETSEL, 0, -1);
        }
        // Tab is consumed even when there is no stop to move to.
        return true;
    }
    int id = 0;
    HWND control = nullptr;
    if (vk == VK_RETURN) {
        HWND focus = GetFocus();
        // Either kind of push button is clicked when focused, so Enter on Cancel cancels even if
        // OK is the default.
        if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            control = focus;
            id = GetDlgCtrlID(focus);
        } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            id = HIWORD(std::uintptr_t(def)) == DC_HASDEFID ? LOWORD(std::uintptr_t(def)) : IDOK;
            control = GetDlgItem(dialog, id);
        }
    } else {
        id = IDCANCEL;
        control = GetDlgItem(dialog, IDCANCEL);
    }
    // A disabled button swallows the key. If no such button exists the command is still sent, so
    // Esc works in a dialog without Cancel.
    if (control && !IsWindowEnabled(control))
        return true;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), PtrToLParam(control));
    return true;
}

} // namespace plat
