/*
 * Keeps the range, page and positions of each window's two bars in one process-wide table and
 * turns them into pixels for drawing and for mouse hits. Setting values clamps the position,
 * stores the state and then shows or hides the bar through the window's style bit. Drawing and
 * ScrollBarTracker both take their layout from Geometry, so what is seen and what a press hits
 * agree. The tracker sends scroll messages but does not change the position itself: the window
 * that receives them has to set it.
 */
#include "platform/ui/scroll_bar.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/pen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/scroll_bar_internal.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace plat {

namespace {

// The defaults are what a bar reports before anything is set. max is inclusive and page 0 means no
// page. trackPos is kept apart from pos because a dragged thumb may be ahead of the position the
// window has accepted.
struct BarState {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
};

// Window handles are never reused (their objects stay as husks), so a
// table by handle never mixes two windows.
struct BarTable {
    // Taken only in Read and Write, which pass copies in and out, so no window call runs while it
    // is held.
    std::mutex mutex;
    std::map<HWND, std::array<BarState, 2>> bars;
};

BarTable& Table()
{
    // Created at first use and never deleted, so it stays usable while static objects are
    // destroyed.
    static BarTable* table = new BarTable;
    return *table;
}

bool ValidBar(int bar)
{
    // SB_BOTH (3) fails here. It would index past the two-element array, so public functions check
    // this before Read or Write.
    return bar == SB_HORZ || bar == SB_VERT;
}

DWORD StyleBit(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

BarState Read(HWND hwnd, int bar)
{
    BarTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto found = t.bars.find(hwnd);
    return found == t.bars.end() ? BarState {} : found->second[std::size_t(bar)];
}

void Write(HWND hwnd, int bar, const BarState& s)
{
    BarTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The first write creates the entry for both bars; the other bar keeps its defaults.
    t.bars[hwnd][std::size_t(bar)] = s;
}

// The highest position: the last page starts there.
int TopPosition(const BarState& s)
{
    if (s.page <= 0)
        return s.max;
    // The + 1 is there because max is inclusive: 0 .. 99 with a page of 10 gives 90. A page as
    // long as the range or longer gives min.
    return std::max(s.min, s.max - s.page + 1);
}

bool Scrollable(const BarState& s)
{
    return TopPosition(s) > s.min;
}

// Returns true only when the style changed. The whole client area is then invalidated, because the
// bar takes space from the contents.
bool SetShown(HWND hwnd, int bar, bool show)
{
    DWORD style = GetWindowStyle(hwnd);
    DWORD next = show ? (style | StyleBit(bar)) : (style & ~StyleBit(bar));
    if (next == style)
        return false;
    SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(next));
    InvalidateRect(hwnd, nullptr, true);
    return true;
}

int Thickness(int bar)
{
    return GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// One bar's parts along its length, in client coordinates of that axis.
struct BarGeometry {
    Rect rect;
    bool vertical = true;
    int start = 0;  // the bar's first pixel along its axis
    int length = 0;
    int arrow = 0;
    int thumbStart = 0; // along the axis, from start
    int thumbLength = 0; // 0: no thumb (nothing to scroll)
    int TrackLength() const { return length - 2 * arrow; }
};

BarGeometry Geometry(HWND hwnd, int bar)
{
    BarGeometry g;
    g.rect = ScrollBarRect(hwnd, bar);
    g.vertical = bar == SB_VERT;
    if (g.rect.IsEmpty())
        return g;
    g.start = g.vertical ? g.rect.top : g.rect.left;
    g.length = g.vertical ? g.rect.Height() : g.rect.Width();
    // On a short bar the arrows share the length: with a thickness of 16, a 20-pixel bar gets two
    // arrows of 10 and no track.
    g.arrow = std::min(Thickness(bar), g.length / 2);
    BarState s = Read(hwnd, bar);
    int track = g.TrackLength();
    // Leaving here keeps thumbLength at 0, which DrawBar shows as disabled and Press treats as a
    // track that does nothing.
    if (!Scrollable(s) || track <= 0)
        return g;
    int range = s.max - s.min + 1;
    // With a page the thumb takes the page's share of the track: 84 pixels, page 50 and range 100
    // give 42. The product is 64-bit so that a large page cannot overflow it.
    g.thumbLength = s.page > 0 ? std::clamp(int(std::int64_t(track) * s.page / range), 8, track) : std::min(track, Thickness(bar));
    int span = TopPosition(s) - s.min;
    // span is above 0 because Scrollable held. With an arrow of 16, 42 pixels of free track and
    // position 25 of 50, the thumb starts at 16 + 21 = 37.
    g.thumbStart = g.arrow + int(std::int64_t(track - g.thumbLength) * (s.pos - s.min) / span);
    return g;
}

void DrawArrow(DC& dc, const Rect& box, int direction, bool enabled)
{
    dc.FillRect(box, GetSysColorBrush(COLOR_BTNFACE));
    dc.FrameRect(box, GetSysColorBrush(COLOR_BTNSHADOW));
    // Brush and pen share one colour, so the triangle's outline and inside match. The caller's own
    // are selected back at the end.
    Brush ink = Brush::CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    Brush oldBrush = dc.SelectObject(ink);
    Pen pen = Pen::CreatePen(0, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    Pen oldPen = dc.SelectObject(pen);
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    std::array<Point, 3> p;
    switch (direction) {
    case 0: // up
        p = { Point { cx - 3, cy + 1 }, Point { cx + 3, cy + 1 }, Point { cx, cy - 2 } };
        break;
    case 1: // down
        p = { Point { cx - 3, cy - 1 }, Point { cx + 3, cy - 1 }, Point { cx, cy + 2 } };
        break;
    case 2: // left
        p = { Point { cx + 1, cy - 3 }, Point { cx + 1, cy + 3 }, Point { cx - 2, cy } };
        break;
    default: // right
        p = { Point { cx - 1, cy - 3 }, Point { cx - 1, cy + 3 }, Point { cx + 2, cy } };
        break;
    }
    dc.Polygon(p);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Turns offsets from the bar's start into a client rectangle across its full thickness; to is
// exclusive.
Rect Along(const BarGeometry& g, int from, int to)
{
    if (g.vertical)
        return { g.rect.left, g.start + from, g.rect.right, g.start + to };
    return { g.start + from, g.rect.top, g.start + to, g.rect.bottom };
}

void DrawBar(HWND hwnd, int bar, DC& dc)
{
    BarGeometry g = Geometry(hwnd, bar);
    if (g.rect.IsEmpty())
        return;
    bool enabled = g.thumbLength > 0;
    dc.FillRect(g.rect, GetSysColorBrush(COLOR_SCROLLBAR));
    DrawArrow(dc, Along(g, 0, g.arrow), g.vertical ? 0 : 2, enabled);
    DrawArrow(dc, Along(g, g.length - g.arrow, g.length), g.vertical ? 1 : 3, enabled);
    if (enabled) {
        Rect thumb = Along(g, g.thumbStart, g.thumbStart + g.thumbLength);
        dc.FillRect(thumb, GetSysColorBrush(COLOR_BTNFACE));
        dc.FrameRect(thumb, GetSysColorBrush(COLOR_BTNSHADOW));
        dc.FrameRect({ thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1 },
            GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
}

} // namespace

// The order matters: the page is limited by the new range, and the position by both. Returns the
// position after clamping, or 0 for a bad window or bar.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw)
{
    if (!IsWindow(hwnd) || !ValidBar(bar))
        return 0;
    BarState s = Read(hwnd, bar);
    if (info.fMask & SIF_RANGE) {
        s.min = info.nMin;
        // A maximum below the minimum collapses the range to the single value nMin.
        s.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        s.page = int(std::min<UINT>(info.nPage, UINT(s.max - s.min + 1)));
    if (info.fMask & SIF_POS)
        s.pos = info.nPos;
    // Done even without SIF_POS, since a new range or page can leave the old position past the
    // end.
    s.pos = std::clamp(s.pos, s.min, TopPosition(s));
    Write(hwnd, bar, s);
    bool changedShown = false;
    // Only a range or page change decides this again, so setting just the position does not bring
    // back a bar hidden by ShowScrollBar.
    if (info.fMask & (SIF_RANGE | SIF_PAGE))
        changedShown = SetShown(hwnd, bar, Scrollable(s) || (info.fMask & SIF_DISABLENOSCROLL));
    // When the bar appeared or went, SetShown has already invalidated everything.
    if (redraw && !changedShown && IsScrollBarShown(hwnd, bar)) {
        Rect r = ScrollBarRect(hwnd, bar);
        InvalidateRect(hwnd, &r, false);
    }
    return s.pos;
}

// Fills only the fields named in fMask; the others keep the caller's values.
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (!IsWindow(hwnd) || !ValidBar(bar) || !info)
        return false;
    BarState s = Read(hwnd, bar);
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = UINT(s.page);
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.trackPos;
    return true;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw)
{
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw)
{
    // Checked here as well because the 0 from SetScrollInfo may be a valid position and cannot
    // tell failure.
    if (!IsWindow(hwnd) || !ValidBar(bar))
        return false;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(hwnd, bar, info, redraw);
    return true;
}

bool GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &info))
        return false;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return true;
}

bool ShowScrollBar(HWND hwnd, int bar, bool show)
{
    if (!IsWindow(hwnd) || !(ValidBar(bar) || bar == SB_BOTH))
        return false;
    if (bar == SB_HORZ || bar == SB_BOTH)
        SetShown(hwnd, SB_HORZ, show);
    if (bar == SB_VERT || bar == SB_BOTH)
        SetShown(hwnd, SB_VERT, show);
    return true;
}

bool IsScrollBarShown(HWND hwnd, int bar)
{
    return ValidBar(bar) && (GetWindowStyle(hwnd) & StyleBit(bar)) != 0;
}

Rect ScrollBarRect(HWND hwnd, int bar)
{
    Rect client;
    if (!ValidBar(bar) || !IsScrollBarShown(hwnd, bar) || !GetClientRect(hwnd, &client))
        return {};
    // When both bars show, each stops short of the corner where they would meet.
    bool v = IsScrollBarShown(hwnd, SB_VERT);
    bool h = IsScrollBarShown(hwnd, SB_HORZ);
    if (bar == SB_VERT)
        return Rect { client.right - Thickness(SB_VERT), 0, client.right,
            client.bottom - (h ? Thickness(SB_HORZ) : 0) }
            .Intersect(client);
    return Rect { 0, client.bottom - Thickness(SB_HORZ), client.right - (v ? Thickness(SB_VERT) : 0), client.bottom }
        .Intersect(client);
}

Rect ScrollViewRect(HWND hwnd)
{
    Rect client;
    if (!GetClientRect(hwnd, &client))
        return {};
    if (IsScrollBarShown(hwnd, SB_VERT))
        client.right = std::max(client.left, client.right - Thickness(SB_VERT));
    if (IsScrollBarShown(hwnd, SB_HORZ))
        client.bottom = std::max(client.top, client.bottom - Thickness(SB_HORZ));
    return client;
}

void DrawScrollBars(HWND hwnd, DC& dc)
{
    DrawBar(hwnd, SB_VERT, dc);
    DrawBar(hwnd, SB_HORZ, dc);
    Rect v = ScrollBarRect(hwnd, SB_VERT);
    Rect h = ScrollBarRect(hwnd, SB_HORZ);
    // The corner belongs to neither bar: it has the columns of the vertical one and the rows of
    // the horizontal one.
    if (!v.IsEmpty() && !h.IsEmpty())
        dc.FillRect({ v.left, h.top, v.right, h.bottom }, GetSysColorBrush(COLOR_BTNFACE));
}

std::optional<int> ScrolledPosition(HWND hwnd, int bar, WORD request, int current, int page, int last, int lineStep)
{
    // Wider than int, so a step added near the int limits cannot overflow before the clamp.
    long long pos = current;
    switch (request) {
    case SB_LINEUP:
        pos -= lineStep;
        break;
    case SB_LINEDOWN:
        pos += lineStep;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The position comes from the stored state, not from the message, whose high word holds
        // just 16 bits.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (!GetScrollInfo(hwnd, bar, &info))
            return std::nullopt;
        pos = info.nTrackPos;
        break;
    }
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = last;
        break;
    default:
        return std::nullopt;
    }
    // last can be negative when the contents are shorter than the view; the inner max then keeps
    // the result at 0.
    return int(std::clamp<long long>(pos, 0, std::max(0, last)));
}

void SetScrollTrackPos(HWND hwnd, int bar, int trackPos)
{
    if (!IsWindow(hwnd) || !ValidBar(bar))
        return;
    BarState s = Read(hwnd, bar);
    s.trackPos = trackPos;
    Write(hwnd, bar, s);
}

bool ScrollBarTracker::Press(HWND hwnd, Point pt)
{
    // Drops a press that was never released, without sending anything for it.
    Cancel();
    for (int bar : { SB_VERT, SB_HORZ }) {
        BarGeometry g = Geometry(hwnd, bar);
        if (g.rect.IsEmpty() || !g.rect.Contains(pt))
            continue;
        m_hwnd = hwnd;
        m_bar = bar;
        int along = (g.vertical ? pt.y : pt.x) - g.start;
        BarState s = Read(hwnd, bar);
        if (along < g.arrow)
            m_part = Part::LineUp;
        else if (along >= g.length - g.arrow)
            m_part = Part::LineDown;
        else if (g.thumbLength == 0)
            m_part = Part::None;
        else if (along < g.thumbStart)
            m_part = Part::PageUp;
        else if (along >= g.thumbStart + g.thumbLength)
            m_part = Part::PageDown;
        else {
            m_part = Part::Thumb;
            // Remembering where the thumb was gripped keeps it from jumping to the pointer at the
            // first move.
            m_grab = along - g.thumbStart;
            m_thumbPos = s.pos;
            SetScrollTrackPos(hwnd, bar, s.pos);
        }
        // The members are set before this point because SendMessage runs the window's handler
        // before it returns.
        switch (m_part) {
        case Part::LineUp:
            Send(SB_LINEUP);
            break;
        case Part::LineDown:
            Send(SB_LINEDOWN);
            break;
        case Part::PageUp:
            Send(SB_PAGEUP);
            break;
        case Part::PageDown:
            Send(SB_PAGEDOWN);
            break;
        default:
            break;
        }
        // True even where the track does nothing, so the press is still consumed and Release still
        // sends SB_ENDSCROLL.
        return true;
    }
    return false;
}

void ScrollBarTracker::Move(Point pt)
{
    if (!m_hwnd || m_part != Part::Thumb || !IsWindow(m_hwnd))
        return;
    // Measured afresh at each move, since the handler of the last message may have changed the
    // range, page or size.
    BarGeometry g = Geometry(m_hwnd, m_bar);
    int travel = g.TrackLength() - g.thumbLength;
    if (g.thumbLength == 0 || travel <= 0)
        return;
    int along = (g.vertical ? pt.y : pt.x) - g.start;
    int start = std::clamp(along - m_grab, g.arrow, g.arrow + travel);
    BarState s = Read(m_hwnd, m_bar);
    int span = TopPosition(s) - s.min;
    // Inverts the thumb formula in Geometry, with half the travel added for rounding: 21 pixels of
    // 42 over a span of 50 give (1050 + 21) / 42 = 25.
    int pos = s.min + int((std::int64_t(start - g.arrow) * span + travel / 2) / travel);
    if (pos == m_thumbPos)
        return;
    m_thumbPos = pos;
    // Stored before the message goes out, so a handler that asks for SIF_TRACKPOS gets the new
    // value.
    SetScrollTrackPos(m_hwnd, m_bar, pos);
    Send(SB_THUMBTRACK, pos);
}

void ScrollBarTracker::Release(Point pt)
{
    if (!m_hwnd)
        return;
    if (m_part == Part::Thumb) {
        // Takes in the final pointer position first, so SB_THUMBPOSITION reports where the thumb
        // was let go.
        Move(pt);
        Send(SB_THUMBPOSITION, m_thumbPos);
    }
    Send(SB_ENDSCROLL);
    m_hwnd = nullptr;
    m_part = Part::None;
}

// Forgets the press silently: no SB_ENDSCROLL is sent, and a later Release does nothing.
void ScrollBarTracker::Cancel()
{
    m_hwnd = nullptr;
    m_part = Part::None;
}

void ScrollBarTracker::Send(WORD code, int pos)
{
    // The window may have been destroyed by an earlier message of the same press. Only the low 16
    // bits of pos fit into wParam.
    if (IsWindow(m_hwnd))
        SendMessage(m_hwnd, m_bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, unsigned(pos)), 0);
}

} // namespace plat
