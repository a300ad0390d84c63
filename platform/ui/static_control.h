// Statics: the layer's "Static" window class and CStatic, the class that
// the system's own labels derive from (CTransparentLabel, the CJK labels).
//
// What the class does now: text statics (SS_LEFT, SS_CENTER, SS_RIGHT),
// painted over the brush that the parent gives with WM_CTLCOLORSTATIC, in
// the window's font, on one line from the top; owner-drawn statics
// (SS_OWNERDRAW: WM_DRAWITEM with ODT_STATIC to the parent). A static lets
// the mouse through to what lies below (HTTRANSPARENT) unless it has
// SS_NOTIFY, in which case a click sends STN_CLICKED and a double click
// STN_DBLCLK to the parent. Changing the text repaints it.
//
// Bitmap statics (SS_BITMAP) show the bitmap set with STM_SETIMAGE (lParam:
// a const Bitmap*, which the static shares) at their top-left corner, and
// take its size when it is set; with SS_CENTERIMAGE (or SS_REALSIZECONTROL)
// they keep their size, and SS_CENTERIMAGE centres the bitmap. What the
// bitmap does not cover shows the parent's WM_CTLCOLORSTATIC brush.
// STM_GETIMAGE gives a pointer to the bitmap held (valid until the next
// STM_SETIMAGE), or 0.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/ui/cwnd.h"

namespace plat {

inline constexpr WPARAM IMAGE_BITMAP = 0;
inline constexpr DWORD SS_REALSIZECONTROL = 0x0040;

class CStatic : public CWnd {
public:
    bool Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id);

    // Returns the bitmap shown before (empty when none).
    Bitmap SetBitmap(const Bitmap& bitmap);
    Bitmap GetBitmap() const;
};

} // namespace plat
