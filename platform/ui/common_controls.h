// What the layer's common controls (tree view, image list, progress bar,
// tooltips) share, with the platform's values: the common notification
// codes, custom draw, colour marks, and the initialisation call.
#pragma once

#include "platform/ui/messages.h"

namespace plat {

class DC;

// Common WM_NOTIFY codes (NM_CLICK, NM_DBLCLK, NM_RCLICK and NM_CUSTOMDRAW
// are in messages.h).
inline constexpr UINT NM_RETURN = UINT(-4);
inline constexpr UINT NM_RDBLCLK = UINT(-6);
inline constexpr UINT NM_SETFOCUS = UINT(-7);
inline constexpr UINT NM_KILLFOCUS = UINT(-8);

// Colour marks of the common controls.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Custom draw (NM_CUSTOMDRAW): the stages a control paints in and what the
// owner answers.
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_PREERASE = 0x00000003;
inline constexpr DWORD CDDS_POSTERASE = 0x00000004;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;

inline constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
inline constexpr LRESULT CDRF_NEWFONT = 0x00000002;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
inline constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;

inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_GRAYED = 0x0002;
inline constexpr UINT CDIS_DISABLED = 0x0004;
inline constexpr UINT CDIS_FOCUS = 0x0010;
inline constexpr UINT CDIS_HOT = 0x0040;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    DC* hdc = nullptr;
    Rect rc;
    UINT_PTR dwItemSpec = 0; // the item (a tree item's handle)
    UINT uItemState = 0;     // CDIS_*
    LPARAM lItemlParam = 0;
};

// Initialising the common controls: their classes are always there, so
// these only say yes.
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x0002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x0004;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x0020;
inline constexpr DWORD ICC_WIN95_CLASSES = 0x00FF;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};

inline void InitCommonControls() { }
inline bool InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return true; }

} // namespace plat
