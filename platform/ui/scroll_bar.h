// A window's own scroll bars: range, page, position and whether each shows,
// with the platform's calls and values.
//
// A bar shows while its style bit does (WS_HSCROLL, WS_VSCROLL):
// ShowScrollBar sets it; SetScrollInfo and SetScrollRange show the bar
// when the range has something to scroll and hide it when not (unless
// SIF_DISABLENOSCROLL keeps it). The position is kept within min ..
// max - page + 1 (min .. max without a page).
//
// In this layer a window's scroll bars lie inside its client area, along
// its right and bottom edges; the controls that have them (tree view,
// multi-line edit) draw them, lay their contents out beside them and send
// themselves WM_VSCROLL and WM_HSCROLL (lParam 0) when the user works them,
// so a subclass sees those messages first.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;

// WM_HSCROLL / WM_VSCROLL request codes (low word of wParam; the high word
// is the position for SB_THUMBPOSITION and SB_THUMBTRACK).
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT fMask = SIF_ALL;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0; // while the thumb is dragged
};

// Returns the new position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw);
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Returns the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
bool ShowScrollBar(HWND hwnd, int bar, bool show);
bool IsScrollBarShown(HWND hwnd, int bar);

} // namespace plat
