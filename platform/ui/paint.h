// Painting: invalidation, WM_PAINT with BeginPaint/EndPaint, and device
// contexts over windows.
//
// A window's invalid area is kept as one rectangle (the union of what was
// invalidated). While it is not empty and the window shows, the window
// gets WM_PAINT (after the other messages, see message_queue.h); BeginPaint
// draws the frame when it needs it, sends WM_ERASEBKGND when an
// invalidation asked to erase, validates the window and hands out a device
// context over the window's part of its top-level surface, clipped to the
// invalid area and to what of the window shows (parents clip children).
//
// Windows paint over what lies below them: a parent paints before its
// children and lower siblings before higher ones, so invalidating a window
// also invalidates what lies on top of it (its children, the siblings
// above) where it overlaps, and hiding or moving a child invalidates what
// it covered in its parent.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace plat {

// rect null: the whole client area.
bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase);
bool ValidateRect(HWND hwnd, const Rect* rect);
bool GetUpdateRect(HWND hwnd, Rect* rect, bool erase);
// Sends WM_PAINT now when the window has something invalid.
bool UpdateWindow(HWND hwnd);

struct PAINTSTRUCT {
    DC* hdc = nullptr;
    bool fErase = false;  // true: WM_ERASEBKGND did not erase, the painter should
    Rect rcPaint;         // client coordinates
    std::unique_ptr<DC> dc; // what hdc points at, released by EndPaint
};

DC* BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaint(HWND hwnd, PAINTSTRUCT* paint);

// A device context over the window's client area (GetDC) or the whole
// window with its frame (GetWindowDC), clipped to what of it shows; what
// is drawn reaches the backend the next time the thread waits. Releasing
// the context is destroying it. GetDC(nullptr) and the desktop window's
// context are memory contexts compatible with the screen (what is drawn
// there shows nowhere).
std::unique_ptr<DC> GetDC(HWND hwnd);
std::unique_ptr<DC> GetWindowDC(HWND hwnd);

} // namespace plat
