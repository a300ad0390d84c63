// Inside the windowing layer: the scroll bars that controls draw in their
// own client area, and the tracking of a press on one.
#pragma once

#include "platform/ui/scroll_bar.h"

#include <optional>

namespace plat {

class DC;

// Where the window's shown bars lie in its client area (empty when the bar
// does not show), and what is left beside them for the contents.
Rect ScrollBarRect(HWND hwnd, int bar);
Rect ScrollViewRect(HWND hwnd);
void DrawScrollBars(HWND hwnd, DC& dc);

// Where a WM_VSCROLL or WM_HSCROLL request (its low word) moves a position
// of 0 .. last: line steps of lineStep, page steps of page, the thumb's
// track position, the ends. Nothing for requests that move nothing.
std::optional<int> ScrolledPosition(HWND hwnd, int bar, WORD request, int current, int page, int last,
    int lineStep = 1);

// Sets the track position while the thumb is dragged (GetScrollInfo
// reports it with SIF_TRACKPOS).
void SetScrollTrackPos(HWND hwnd, int bar, int trackPos);

// One press on a window's scroll bar, from button down to button up: the
// arrows and the track send line and page requests at the press, the thumb
// sends SB_THUMBTRACK while it moves and SB_THUMBPOSITION at the release;
// SB_ENDSCROLL ends every press. The window's own mouse handlers feed it.
class ScrollBarTracker {
public:
    // True when the point (client coordinates) is on a shown bar: the
    // press is then the tracker's, and the window captures the mouse.
    bool Press(HWND hwnd, Point pt);
    bool Tracking() const { return m_hwnd != nullptr; }
    void Move(Point pt);
    void Release(Point pt);
    void Cancel();

private:
    enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };
    void Send(WORD code, int pos = 0);

    HWND m_hwnd = nullptr;
    int m_bar = SB_VERT;
    Part m_part = Part::None;
    int m_grab = 0;     // pointer offset into the thumb along the bar
    int m_thumbPos = 0; // the position the thumb was dragged to
};

} // namespace plat
