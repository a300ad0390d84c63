/*
 * Supplies the behaviour a window has when its own code does not handle a message, and reads,
 * replaces and calls window procedures. The text, font and icons live in the window object, and
 * the matching messages read or change them there. Closing is a chain: the close button and Alt+F4
 * send WM_SYSCOMMAND, SC_CLOSE sends WM_CLOSE, and WM_CLOSE destroys the window. Each link is sent
 * as a message again, so a window's own procedure can step in at any of them.
 */
#include "platform/ui/window_procedure.h"

#include "platform/gdi/dc.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <cstring>

namespace plat {

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return (proc ? proc : &DefWindowProc)(hwnd, message, wParam, lParam);
}

WNDPROC GetWindowProc(HWND hwnd)
{
    return IsRegisteredWindow(hwnd) ? hwnd->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    // Only the thread that owns the window may change its procedure; for others nothing changes
    // and null is returned.
    if (!OwnedByThisThread(hwnd))
        return nullptr;
    WNDPROC old = hwnd->proc;
    // Null is stored as DefWindowProc, so the replaced slot can be called without a test.
    hwnd->proc = proc ? proc : &DefWindowProc;
    return old;
}

namespace {

bool IsTopLevel(const WindowObject* w)
{
    return w->parent && w->parent->isDesktop;
}

LRESULT CtlColorDefault(UINT message, WPARAM wParam)
{
    DC* dc = reinterpret_cast<DC*>(wParam);
    // Edits and list boxes get the window colours, the other kinds the button face.
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (dc) {
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc->SetBkColor(GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    // The answer is the address of a system brush, which the receiver uses but does not own. It is
    // given even when there is no DC to set colours on.
    return reinterpret_cast<LRESULT>(&GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsRegisteredWindow(hwnd))
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // Zero here would make the creation of the window fail.
        return 1;
    case WM_NCHITTEST:
        return DefaultNcHitTest(hwnd, PointFromLParam(lParam));
    case WM_NCPAINT:
        DefaultNcPaint(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing but validates the update region; without it WM_PAINT would keep
        // coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        const Brush& brush = hwnd->windowClass->info.hbrBackground;
        DC* dc = reinterpret_cast<DC*>(wParam);
        // Zero tells the sender that the background was not erased.
        if (!dc || !brush)
            return 0;
        dc->FillRect(ClientBounds(hwnd), brush);
        return 1;
    }
    case WM_SETTEXT: {
        const char16_t* text = LParamToPtr<const char16_t>(lParam);
        hwnd->text = text ? std::u16string(text) : std::u16string();
        // The caption is drawn in the frame, so new text makes the frame out of date.
        MarkFrameDirty(hwnd);
        if (IsTopLevel(hwnd))
            NotifyTopLevelChanged(hwnd);
        return 1;
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(hwnd->text.size());
    case WM_GETTEXT: {
        char16_t* buffer = LParamToPtr<char16_t>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam counts the terminator too: "abc" with a size of 3 copies "ab" and a null, and
        // returns 2.
        std::size_t n = std::min<std::size_t>(hwnd->text.size(), std::size_t(wParam) - 1);
        std::copy_n(hwnd->text.data(), n, buffer);
        buffer[n] = u'\0';
        return LRESULT(n);
    }
    case WM_SETFONT: {
        const Font* font = reinterpret_cast<const Font*>(wParam);
        // The window keeps its own copy, so the sender's Font need not outlive the message; null
        // goes back to no font.
        hwnd->font = font ? *font : Font();
        if (lParam)
            InvalidateRect(hwnd, nullptr, true);
        return 0;
    }
    case WM_GETFONT:
        // Points into the window object, so it is valid only while the window exists.
        return hwnd->font ? reinterpret_cast<LRESULT>(&hwnd->font) : 0;
    case WM_SETICON: {
        std::size_t which = wParam == ICON_BIG ? 1 : 0;
        LPARAM old = hwnd->icons[which];
        hwnd->icons[which] = lParam;
        return old;
    }
    case WM_GETICON:
        return hwnd->icons[wParam == ICON_BIG ? 1 : 0];
    case WM_SETCURSOR: {
        // The parent is asked first, and by the same rule passes the question further up; a
        // nonzero answer ends the matter.
        if ((hwnd->style & WS_CHILD) && hwnd->parent && !hwnd->parent->isDesktop)
            if (SendMessage(hwnd->parent, WM_SETCURSOR, wParam, lParam))
                return 1;
        // Hit codes are signed 16-bit values, and some, such as HTTRANSPARENT (-1), are negative.
        int code = std::int16_t(LOWORD(std::uintptr_t(lParam)));
        if (code == HTCLIENT) {
            if (HCURSOR cursor = hwnd->windowClass->info.hCursor) {
                SetCursor(cursor);
                return 1;
            }
            return 0;
        }
        SetCursor(LoadSystemCursor(IDC_ARROW));
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !hwnd->minimized) {
            HWND focus = GetFocus();
            // Focus already on this window or inside it is left alone.
            if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) {
                HWND saved = hwnd->savedFocus;
                // The remembered control gets the focus back only if it is still a descendant,
                // visible and enabled; otherwise the window takes it.
                SetFocus(saved && IsChild(hwnd, saved) && IsWindowVisible(saved) && IsWindowEnabled(saved) ? saved : hwnd);
            }
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == WPARAM(HTCAPTION)) {
            if (!hwnd->maximized)
                StartCaptionDrag(hwnd, PointFromLParam(lParam));
        } else if (wParam == WPARAM(HTCLOSE)) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // The high bit of the key state means Alt is held. The command goes to the root window,
        // since the key arrives at whichever child has the focus.
        if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000))
            SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are used by the system and must be masked off: 0xF063 becomes 0xF060,
        // which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_MOVE: {
            Point p;
            // This drag starts from the cursor's current position, whereas a caption press uses
            // the point in its message.
            GetCursorPos(&p);
            StartCaptionDrag(hwnd, p);
            break;
        }
        default:
            break;
        }
        return 0;
    case WM_CLOSE:
        // A window that wants to ask first or stay open has to handle WM_CLOSE itself and not pass
        // it on.
        DestroyWindow(hwnd);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return CtlColorDefault(message, wParam);
    default:
        return 0;
    }
}

} // namespace plat
