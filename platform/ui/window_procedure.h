// Window procedures: the function that a window's messages go to. Every
// window has one; a class gives the first, and subclassing (CWnd) puts
// another in front that hands what it does not handle to the one before.
#pragma once

#include "platform/ui/ui_types.h"

#include <string_view>

namespace plat {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// What WM_NCCREATE and WM_CREATE carry in lParam; valid for the length of
// the send.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    int id = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    std::u16string_view name;
    std::u16string_view className;
    DWORD exStyle = 0;
};

// The default handling of every message (frames and captions, the caption
// drag, text, fonts, erasing by the class brush, closing, system commands).
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window's current procedure, and replacing it (subclassing); both null
// for a window that is gone.
WNDPROC GetWindowProc(HWND hwnd);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);

} // namespace plat
