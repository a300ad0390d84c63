// The window tree: creating and destroying windows, and their relations.
//
// Every top-level window is a child of the desktop window; a top-level
// window may have an owner (the window given as parent to a window without
// WS_CHILD), which it stays above and with which it is destroyed. Children
// are kept in z-order, top first; a new child goes to the bottom, so the
// first control of a dialog is the first child (GetWindow(GW_CHILD)) and
// tab order follows creation order. A new top-level window goes to the top
// of the windows that are not WS_EX_TOPMOST (or of the topmost ones).
//
// A window belongs to the thread that created it; it is used on that thread
// only, except that PostMessage and IsWindow work from any thread.
//
// Creation sends WM_NCCREATE and WM_CREATE (a 0 or -1 answer fails the
// creation), then WM_SIZE and WM_MOVE, and shows the window when WS_VISIBLE
// was asked. Destruction sends WM_DESTROY to the window, then destroys its
// hosted controls and children the same way (each child gets WM_DESTROY and
// WM_NCDESTROY), then sends the window WM_NCDESTROY: WM_DESTROY of a window
// comes while all its children still exist, WM_NCDESTROY after they are
// gone. Windows it owns are destroyed before it.
#pragma once

#include "platform/ui/ui_types.h"

#include <functional>
#include <string_view>

namespace plat {

inline constexpr int CW_USEDEFAULT = int(0x80000000);

// id is the control id of a child window (ignored for top-level windows);
// param reaches WM_NCCREATE and WM_CREATE as lpCreateParams. Null on
// failure (unknown class, a child without a parent, a refused creation).
HWND CreateWindowEx(DWORD exStyle, std::u16string_view className, std::u16string_view windowName,
    DWORD style, int x, int y, int width, int height, HWND parent, int id, void* param = nullptr);

bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

HWND GetDesktopWindow();
// The parent of a child window, the owner of a pop-up window, else null.
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);
bool IsChild(HWND parent, HWND hwnd);
// The top-level windows whose class and text match; an empty view matches
// any. Topmost first.
HWND FindWindow(std::u16string_view className, std::u16string_view windowName);
// Top-level windows in z-order, topmost first; the callback returns false to stop.
void EnumWindows(const std::function<bool(HWND)>& callback);
// Every descendant, parents before their children, each level in z-order.
void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback);

} // namespace plat
