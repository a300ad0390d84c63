// What a window shows and holds: visibility, enabling, styles, text, ids and
// user data, and the dialog-item shortcuts over them.
#pragma once

#include "platform/ui/ui_types.h"

#include <string>
#include <string_view>

namespace plat {

// Returns whether the window was visible before. Showing a window sends
// WM_SHOWWINDOW and invalidates it; SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and
// SW_SHOWMAXIMIZED also activate a top-level window and bring it to the top;
// SW_MAXIMIZE makes it cover the screen, SW_MINIMIZE takes it off the
// screen. Hiding a child invalidates what it covered in its parent.
bool ShowWindow(HWND hwnd, int command);
// The window and all its ancestors have WS_VISIBLE.
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// Returns whether the window was disabled before. Sends WM_ENABLE; a window
// that is disabled loses the focus and the capture.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWLP_USERDATA. Setting returns the old
// value; a style change takes effect on the frame with SetWindowPos and
// SWP_FRAMECHANGED, as on the platform.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
DWORD GetWindowStyle(HWND hwnd);

// Window text, through WM_SETTEXT and WM_GETTEXT (a control may keep its
// own). The A forms carry text in the active code page.
bool SetWindowText(HWND hwnd, std::u16string_view text);
bool SetWindowTextA(HWND hwnd, std::string_view ansiText);
std::u16string GetWindowText(HWND hwnd);
std::string GetWindowTextA(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// Dialog items: the direct child with that control id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
bool SetDlgItemText(HWND dialog, int id, std::u16string_view text);
std::u16string GetDlgItemText(HWND dialog, int id);
bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned);
// The decimal number in the item's text (blanks around it allowed); *ok
// false and 0 when it is not one or does not fit.
int GetDlgItemInt(HWND dialog, int id, bool* ok, bool isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace plat
