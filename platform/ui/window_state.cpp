/*
 * Changes and reports the state a WindowObject carries: visibility, the minimized and maximized
 * flags, style bits, text, id and user data. Functions that write fields directly require the
 * calling thread to own the window, while text travels as messages, so that a control can answer
 * for itself. Message handlers may destroy the window, which is why ShowWindow tests IsWindow
 * again after sending. Minimized and maximized live in flags of their own and are merged into the
 * style when it is read. The dialog-item functions find the child with GetDlgItem and then reuse
 * the text functions.
 */
#include "platform/ui/window_state.h"

#include "platform/text/code_page_conversion.h"
#include "platform/ui/input.h"
#include "platform/ui/integer_text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <climits>

namespace plat {

namespace {

bool IsTopLevel(const WindowObject* w)
{
    return w->parent && w->parent->isDesktop;
}

bool Activates(int command)
{
    return command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
}

Rect ScreenRect()
{
    return { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
}

void MakeVisible(WindowObject* w)
{
    // WM_SHOWWINDOW goes out while the style still says hidden, and its handler may destroy the
    // window.
    SendMessage(w, WM_SHOWWINDOW, 1, 0);
    if (!IsWindow(w))
        return;
    // The bit has to be set before the last line, because VisibleWindowOnSurface gives an empty
    // rectangle for a window without WS_VISIBLE.
    w->style |= WS_VISIBLE;
    MarkFrameDirty(w);
    MarkInvalid(w, ClientBounds(w), true);
    InvalidateAfter(w, VisibleWindowOnSurface(w));
}

} // namespace

bool ShowWindow(HWND hwnd, int command)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    bool wasVisible = (hwnd->style & WS_VISIBLE) != 0;
    bool topLevel = IsTopLevel(hwnd);
    UiThreadState& thread = ThisUiThread();
    if (command == SW_HIDE) {
        if (!wasVisible)
            return false;
        SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
        if (!IsWindow(hwnd))
            return true;
        hwnd->style &= ~WS_VISIBLE;
        if (!topLevel)
            InvalidateExposedInParent(hwnd, hwnd->rect);
        // The focus is dropped when it sits anywhere below the hidden window. IsChild climbs
        // WS_CHILD links only, so the focus in an owned pop-up stays where it is.
        if (thread.focus && (thread.focus == hwnd || IsChild(hwnd, thread.focus)))
            SetFocus(nullptr);
        if (topLevel) {
            if (thread.active == hwnd)
                ActivateNextAfter(hwnd);
            NotifyTopLevelChanged(hwnd);
        }
        return true;
    }
    // For a child window the minimize, maximize and restore commands do no more than show it.
    if (topLevel) {
        switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!hwnd->minimized) {
                // Minimizing leaves rect alone. A maximized window saved its normal rectangle
                // earlier, and saving again would replace it with the screen rectangle.
                if (!hwnd->maximized)
                    hwnd->restoreRect = hwnd->rect;
                hwnd->minimized = true;
                SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            }
            break;
        case SW_SHOWMAXIMIZED:
            if (!hwnd->maximized && !hwnd->minimized)
                hwnd->restoreRect = hwnd->rect;
            hwnd->minimized = false;
            hwnd->maximized = true;
            // A window that already covers the screen has nothing to move, so it is told about its
            // new state by a WM_SIZE sent from here.
            if (hwnd->rect != ScreenRect())
                MoveWindowInternal(hwnd, ScreenRect(), true);
            else {
                Rect c = ClientRectInWindow(hwnd);
                SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(c.Width(), c.Height()));
            }
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            if (hwnd->minimized || hwnd->maximized) {
                bool wasMaximized = hwnd->maximized && !hwnd->minimized;
                hwnd->minimized = false;
                hwnd->maximized = false;
                Rect target = wasMaximized || hwnd->restoreRect.IsEmpty() ? hwnd->restoreRect : hwnd->rect;
                // A window minimized from its normal state still has its old rect, so there is no
                // move: at { 10, 10, 110, 60 } without a frame it gets WM_SIZE with 100 x 50 and
                // is repainted whole.
                if (!target.IsEmpty() && target != hwnd->rect) {
                    MoveWindowInternal(hwnd, target, true);
                } else {
                    Rect c = ClientRectInWindow(hwnd);
                    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
                    MarkInvalid(hwnd, ClientBounds(hwnd), true);
                    MarkFrameDirty(hwnd);
                }
            }
            break;
        default:
            break;
        }
        if (!IsWindow(hwnd))
            return wasVisible;
    }
    if (!wasVisible)
        MakeVisible(hwnd);
    if (!IsWindow(hwnd))
        return wasVisible;
    if (topLevel) {
        // A minimized window gives up the activation and does not gain it: SW_SHOW on one leaves
        // it minimized and skips SetActiveWindow.
        if (hwnd->minimized && thread.active == hwnd)
            ActivateNextAfter(hwnd);
        else if (Activates(command) && !hwnd->minimized)
            SetActiveWindow(hwnd);
        NotifyTopLevelChanged(hwnd);
    }
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return false;
    // Minimized windows count as visible here, unlike in IsVisibleChain, which decides about
    // drawing.
    for (WindowObject* w = hwnd; w && !w->isDesktop; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}

bool IsIconic(HWND hwnd)
{
    return IsRegisteredWindow(hwnd) && hwnd->minimized;
}

bool IsZoomed(HWND hwnd)
{
    return IsRegisteredWindow(hwnd) && hwnd->maximized && !hwnd->minimized;
}

bool EnableWindow(HWND hwnd, bool enable)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    bool wasDisabled = (hwnd->style & WS_DISABLED) != 0;
    // When the state is already as asked, no WM_ENABLE is sent: enabling an enabled window
    // compares true with true and returns false.
    if (enable == !wasDisabled)
        return wasDisabled;
    if (enable) {
        hwnd->style &= ~WS_DISABLED;
    } else {
        hwnd->style |= WS_DISABLED;
        UiThreadState& thread = ThisUiThread();
        if (thread.focus && (thread.focus == hwnd || IsChild(hwnd, thread.focus)))
            SetFocus(nullptr);
        if (thread.capture == hwnd)
            ReleaseCapture();
    }
    // The style bit has changed by now, so a handler that calls IsWindowEnabled gets the new
    // answer. The window is not touched after this send.
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd)
{
    if (hwnd == Desktop())
        return true;
    return IsRegisteredWindow(hwnd) && !(hwnd->style & WS_DISABLED);
}

DWORD GetWindowStyle(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return 0;
    DWORD style = hwnd->style;
    // Minimized wins over maximized, as in IsZoomed, because a maximized window keeps that flag
    // while it is minimized.
    if (hwnd->minimized)
        style |= WS_MINIMIZE;
    else if (hwnd->maximized)
        style |= WS_MAXIMIZE;
    return style;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    if (!IsRegisteredWindow(hwnd))
        return 0;
    switch (index) {
    case GWL_STYLE:
        return LONG_PTR(GetWindowStyle(hwnd));
    case GWL_EXSTYLE:
        return LONG_PTR(hwnd->exStyle);
    case GWL_ID:
        return hwnd->id;
    case GWLP_USERDATA:
        return hwnd->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    if (!OwnedByThisThread(hwnd))
        return 0;
    // Read before the write, and through the getter, so the old GWL_STYLE value includes the
    // minimize or maximize bit. A result of 0 can mean a refused call, an unknown index or an old
    // value of 0.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Callers often write back a style they have read. Storing these two bits would make
        // GetWindowStyle report them even after the window is restored.
        hwnd->style = DWORD(value) & ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    case GWL_EXSTYLE:
        hwnd->exStyle = DWORD(value);
        break;
    case GWL_ID:
        hwnd->id = int(value);
        break;
    case GWLP_USERDATA:
        hwnd->userData = value;
        break;
    default:
        return 0;
    }
    return old;
}

bool SetWindowText(HWND hwnd, std::u16string_view text)
{
    if (!IsWindow(hwnd))
        return false;
    // The view need not end in a null character, but the handler receives a bare pointer. The copy
    // lives until SendMessage returns.
    std::u16string terminated(text);
    return SendMessage(hwnd, WM_SETTEXT, 0, PtrToLParam(terminated.c_str())) != 0;
}

bool SetWindowTextA(HWND hwnd, std::string_view ansiText)
{
    std::optional<std::u16string> text = ActiveCodePageToUtf16(ansiText, OnInvalid::Replace);
    return SetWindowText(hwnd, text ? *text : std::u16string());
}

std::u16string GetWindowText(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return {};
    LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return {};
    // WM_GETTEXT is given a buffer size that counts the terminator, hence one more than the
    // length.
    std::u16string buffer(std::size_t(length) + 1, u'\0');
    LRESULT copied = SendMessage(hwnd, WM_GETTEXT, WPARAM(buffer.size()), PtrToLParam(buffer.data()));
    // The answer comes from a handler, so it is held between 0 and length: with length 5, an
    // answer of 9 gives 5 characters and -1 gives none.
    buffer.resize(std::size_t(std::max<LRESULT>(0, std::min<LRESULT>(copied, length))));
    return buffer;
}

std::string GetWindowTextA(HWND hwnd)
{
    std::optional<std::string> text = Utf16ToActiveCodePage(GetWindowText(hwnd), OnInvalid::Replace);
    return text ? *text : std::string();
}

int GetWindowTextLength(HWND hwnd)
{
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDlgItem(HWND dialog, int id)
{
    if (!IsRegisteredWindow(dialog))
        return nullptr;
    // Looks at direct children in z-order, so the topmost one wins when ids repeat.
    for (WindowObject* k : dialog->children)
        if (k->life != WindowLife::Dead && k->id == id)
            return k;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    return IsRegisteredWindow(hwnd) ? hwnd->id : 0;
}

bool SetDlgItemText(HWND dialog, int id, std::u16string_view text)
{
    HWND item = GetDlgItem(dialog, id);
    return item && SetWindowText(item, text);
}

std::u16string GetDlgItemText(HWND dialog, int id)
{
    return GetWindowText(GetDlgItem(dialog, id));
}

bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned)
{
    // Unsigned, -1 becomes "4294967295". The digits are ASCII, so they can be widened one by one
    // below.
    std::string digits = isSigned ? std::to_string(value) : std::to_string(unsigned(value));
    return SetDlgItemText(dialog, id, std::u16string(digits.begin(), digits.end()));
}

int GetDlgItemInt(HWND dialog, int id, bool* ok, bool isSigned)
{
    if (ok)
        *ok = false;
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return 0;
    std::optional<long long> value = ParseIntegerText(GetWindowText(item));
    // The value is a long long so that both ranges can be tested before narrowing. Unsigned
    // 4294967295 passes and comes back as the int -1, which the caller converts to unsigned. On a
    // failure *ok keeps the false set at the start.
    if (!value || (isSigned ? (*value < INT_MIN || *value > INT_MAX) : (*value < 0 || *value > UINT_MAX)))
        return 0;
    if (ok)
        *ok = true;
    return int(*value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

} // namespace plat
