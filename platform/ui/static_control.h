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
#pragma once

#include "platform/ui/cwnd.h"

namespace plat {

class CStatic : public CWnd {
public:
    bool Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id);
};

} // namespace plat
