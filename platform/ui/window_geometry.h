// Where windows are: window rectangles (with the frame) and client
// rectangles, coordinate mapping, moving, sizing and z-order.
//
// Rectangles are half-open (right and bottom outside). A child's position
// is relative to its parent's client area; a top-level window's to the
// screen. The frame a style gives: WS_BORDER one pixel; WS_DLGFRAME or
// WS_EX_DLGMODALFRAME three; WS_THICKFRAME four; WS_CAPTION (with the
// frame) an 18-pixel caption band with a close box when WS_SYSMENU;
// WS_EX_CLIENTEDGE two more pixels, WS_EX_STATICEDGE one.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

bool GetWindowRect(HWND hwnd, Rect* rect);   // screen coordinates
bool GetClientRect(HWND hwnd, Rect* rect);   // (0, 0, width, height)
bool ClientToScreen(HWND hwnd, Point* point);
bool ScreenToClient(HWND hwnd, Point* point);
bool ClientToScreen(HWND hwnd, Rect* rect);
bool ScreenToClient(HWND hwnd, Rect* rect);
// From one window's client coordinates to another's (null: the screen).
int MapWindowPoints(HWND from, HWND to, Point* points, int count);
int MapWindowPoints(HWND from, HWND to, Rect* rect);

// Sends WM_MOVE when the position changed and WM_SIZE when the size did.
// A window whose control is hosted by a control site is moved through the
// site, so that the control learns its new rectangle.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool BringWindowToTop(HWND hwnd);

// Grows a client rectangle to the window rectangle of these styles.
bool AdjustWindowRectEx(Rect* rect, DWORD style, bool hasMenu, DWORD exStyle);
bool AdjustWindowRect(Rect* rect, DWORD style, bool hasMenu);

// Centres a child in its parent's client area, a top-level window over its
// owner (or alternateOwner) when that shows, else on the screen; the result
// is kept on the screen.
bool CenterWindow(HWND hwnd, HWND alternateOwner = nullptr);

// The deepest visible window at a screen point (disabled children leave it
// to their parent), without asking WM_NCHITTEST.
HWND WindowFromPoint(Point screenPoint);
// The child of parent (client coordinates) at the point, or parent itself
// when no child is there; null outside parent.
HWND ChildWindowFromPoint(HWND parent, Point clientPoint);

} // namespace plat
