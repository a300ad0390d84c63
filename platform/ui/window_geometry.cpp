/*
 * Moves, sizes and stacks windows, converts between client and screen coordinates, and finds the
 * window at a point. MoveWindow, BringWindowToTop and CenterWindow only prepare arguments for
 * SetWindowPos, which passes a changed rectangle to a control site or to MoveWindowInternal and
 * the z-order to Restack. Stored rectangles are relative to the parent, so screen positions come
 * from the origin helpers. The order of a parent's children serves both stacking and hit testing.
 * Messages sent on the way can destroy the window, hence the repeated IsWindow checks.
 */
#include "platform/ui/window_geometry.h"

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>

namespace plat {

namespace {

bool IsTopLevel(const WindowObject* w)
{
    return w->parent && w->parent->isDesktop;
}

// Gathers windows owned directly or through other owned windows. The search in `out` keeps a
// window from being added, and descended into, twice.
void CollectOwned(WindowObject* owner, const std::vector<WindowObject*>& list, std::vector<WindowObject*>& out)
{
    for (WindowObject* w : list)
        if (w->owner == owner && std::find(out.begin(), out.end(), w) == out.end()) {
            out.push_back(w);
            CollectOwned(w, list, out);
        }
}

// Topmost windows form the front of the list, so this index is where the ordinary ones begin; it
// equals the list's size when all are topmost.
std::size_t FirstNotTopmost(const std::vector<WindowObject*>& list)
{
    std::size_t i = 0;
    while (i < list.size() && (list[i]->exStyle & WS_EX_TOPMOST))
        ++i;
    return i;
}

// Returns whether the order changed.
bool Restack(WindowObject* w, HWND insertAfter)
{
    std::lock_guard lock(WindowTreeMutex());
    std::vector<WindowObject*>& list = w->parent->children;
    std::vector<WindowObject*> before = list;
    DWORD exStyleBefore = w->exStyle;
    std::vector<WindowObject*> moving { w };
    bool topLevel = IsTopLevel(w);
    bool toTop = insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
    if (topLevel && toTop) {
        // Owned windows stay above their owner.
        std::vector<WindowObject*> owned;
        CollectOwned(w, list, owned);
        std::vector<WindowObject*> ordered;
        // CollectOwned returns owners before what they own, so the group is rebuilt in its present
        // z-order. With W owning A and B and no topmost windows, [A, C, B, W] moved to the top
        // gives the group [A, B, W] and the list [A, B, W, C].
        for (WindowObject* x : list)
            if (std::find(owned.begin(), owned.end(), x) != owned.end())
                ordered.push_back(x);
        ordered.push_back(w);
        moving = ordered;
    }
    // The group leaves the list before a position is chosen, so `pos` always indexes the shortened
    // list.
    for (WindowObject* x : moving)
        list.erase(std::remove(list.begin(), list.end(), x), list.end());
    std::size_t pos = 0;
    if (insertAfter == HWND_TOPMOST) {
        w->exStyle |= WS_EX_TOPMOST;
        pos = 0;
    } else if (insertAfter == HWND_NOTOPMOST) {
        w->exStyle &= ~WS_EX_TOPMOST;
        pos = FirstNotTopmost(list);
    } else if (insertAfter == HWND_TOP) {
        // An ordinary top-level window asked to the top still goes below the topmost ones; a child
        // goes to the very front.
        pos = (topLevel && !(w->exStyle & WS_EX_TOPMOST)) ? FirstNotTopmost(list) : 0;
    } else if (insertAfter == HWND_BOTTOM) {
        if (topLevel)
            w->exStyle &= ~WS_EX_TOPMOST;
        pos = list.size();
    } else {
        // Here insertAfter names a sibling, and the window goes directly below it. If it is not in
        // the list, the window goes to the front.
        auto it = std::find(list.begin(), list.end(), insertAfter);
        pos = it == list.end() ? 0 : std::size_t(it - list.begin()) + 1;
    }
    list.insert(list.begin() + std::ptrdiff_t(pos), moving.begin(), moving.end());
    return list != before || w->exStyle != exStyleBefore;
}

} // namespace

void MoveWindowInternal(WindowObject* w, const Rect& next, bool redraw)
{
    Rect old = w->rect;
    bool moved = next.left != old.left || next.top != old.top;
    bool sized = next.Width() != old.Width() || next.Height() != old.Height();
    if (!moved && !sized)
        return;
    bool topLevel = IsTopLevel(w);
    bool visible = IsVisibleChain(w);
    // Must run before the new rectangle is stored: it is the old area of the parent that becomes
    // uncovered.
    if (!topLevel && visible && redraw)
        InvalidateExposedInParent(w, old);
    w->rect = next;
    // A top-level window has its own surface, so a move alone needs no repaint. A child draws on
    // its top-level window's surface and must be drawn again at the new place. A size change
    // invalidates even when hidden or when redraw is false.
    if (sized || (!topLevel && visible && redraw)) {
        MarkInvalid(w, ClientBounds(w), true);
        MarkFrameDirty(w);
        if (visible)
            InvalidateAfter(w, VisibleWindowOnSurface(w));
    }
    Rect client = ClientRectInWindow(w);
    // WM_MOVE carries the client area's origin, not the window's: a window at left 100 whose
    // client area starts 4 pixels in reports 104.
    if (moved)
        SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + client.left, w->rect.top + client.top));
    // The WM_MOVE handler may have destroyed the window, so it is checked again before each
    // further step.
    if (sized && IsWindow(w))
        SendMessage(w, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
            MAKELPARAM(client.Width(), client.Height()));
    if (topLevel && IsWindow(w))
        NotifyTopLevelChanged(w);
}

bool GetWindowRect(HWND hwnd, Rect* rect)
{
    if (!rect || !IsRegisteredWindow(hwnd)) {
        // The desktop is answered separately, with the screen's size, when the registry does not
        // list it.
        if (rect && hwnd == Desktop()) {
            *rect = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
            return true;
        }
        return false;
    }
    Point o = WindowOriginOnScreen(hwnd);
    *rect = { o.x, o.y, o.x + hwnd->rect.Width(), o.y + hwnd->rect.Height() };
    return true;
}

bool GetClientRect(HWND hwnd, Rect* rect)
{
    if (!rect)
        return false;
    if (hwnd == Desktop())
        return GetWindowRect(hwnd, rect);
    if (!IsRegisteredWindow(hwnd))
        return false;
    *rect = ClientBounds(hwnd);
    return true;
}

bool ClientToScreen(HWND hwnd, Point* point)
{
    if (!point || !IsWindow(hwnd))
        return false;
    Point o = ClientOriginOnScreen(hwnd);
    point->x += o.x;
    point->y += o.y;
    return true;
}

bool ScreenToClient(HWND hwnd, Point* point)
{
    if (!point || !IsWindow(hwnd))
        return false;
    Point o = ClientOriginOnScreen(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return true;
}

bool ClientToScreen(HWND hwnd, Rect* rect)
{
    if (!rect || !IsWindow(hwnd))
        return false;
    Point o = ClientOriginOnScreen(hwnd);
    *rect = rect->Offset(o.x, o.y);
    return true;
}

bool ScreenToClient(HWND hwnd, Rect* rect)
{
    if (!rect || !IsWindow(hwnd))
        return false;
    Point o = ClientOriginOnScreen(hwnd);
    *rect = rect->Offset(-o.x, -o.y);
    return true;
}

// Shifts the points by the difference of the two client origins. From origin (100, 50) to origin
// (30, 20) the shift is (70, 30), so (5, 5) becomes (75, 35). The result packs the shift as two
// 16-bit words, x in the low one.
int MapWindowPoints(HWND from, HWND to, Point* points, int count)
{
    Point a = from ? ClientOriginOnScreen(from) : Point {};
    Point b = to ? ClientOriginOnScreen(to) : Point {};
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return int(MAKELONG(unsigned(dx), unsigned(dy)));
}

int MapWindowPoints(HWND from, HWND to, Rect* rect)
{
    Point corners[2] = { { rect->left, rect->top }, { rect->right, rect->bottom } };
    int result = MapWindowPoints(from, to, corners, 2);
    *rect = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    return result;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Fails for null, dead windows, the desktop and windows of another thread.
    if (!OwnedByThisThread(hwnd))
        return false;
    Rect next = hwnd->rect;
    if (!(flags & SWP_NOMOVE))
        next = { x, y, x + hwnd->rect.Width(), y + hwnd->rect.Height() };
    // Size is applied after position because right and bottom are counted from the new left and
    // top. With SWP_NOMOVE, (10, 10, 110, 60) resized to 200 by 80 becomes (10, 10, 210, 90).
    // Negative sizes count as 0.
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(0, width);
        next.bottom = next.top + std::max(0, height);
    }
    bool changes = next != hwnd->rect;
    // When the site takes the move it moves the window itself, so the direct move below is
    // skipped.
    bool handedToSite = changes && hwnd->site && MoveThroughSite(hwnd, next);
    if (!(flags & SWP_NOZORDER) && Restack(hwnd, insertAfter)) {
        if (!IsTopLevel(hwnd) && IsVisibleChain(hwnd) && !(flags & SWP_NOREDRAW)) {
            MarkInvalid(hwnd, ClientBounds(hwnd), true);
            MarkFrameDirty(hwnd);
            InvalidateAfter(hwnd, VisibleWindowOnSurface(hwnd));
        }
        if (IsTopLevel(hwnd))
            NotifyTopLevelChanged(hwnd);
    }
    if (changes && !handedToSite) {
        // Cleared before the move so that WM_SIZE reports SIZE_RESTORED.
        hwnd->maximized = false;
        MoveWindowInternal(hwnd, next, !(flags & SWP_NOREDRAW));
    }
    if (!IsWindow(hwnd))
        return true;
    if (flags & SWP_FRAMECHANGED) {
        MarkFrameDirty(hwnd);
        InvalidateRect(hwnd, nullptr, true);
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    // Comes after showing and hiding, so a window shown by this very call is activated and one
    // just hidden is not.
    if (!(flags & SWP_NOACTIVATE) && IsTopLevel(hwnd) && IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND hwnd)
{
    // SWP_NOACTIVATE is left out, so a visible top-level window is also activated.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool AdjustWindowRectEx(Rect* rect, DWORD style, bool hasMenu, DWORD exStyle)
{
    if (!rect)
        return false;
    // The insets grow the rectangle outwards: insets of 3 left, 21 top, 3 right and 3 bottom turn
    // (0, 0, 200, 100) into (-3, -21, 203, 103). The caption is already part of the top inset; the
    // menu is added here.
    FrameInsets f = FrameInsetsFor(style, exStyle);
    rect->left -= f.left;
    rect->top -= f.top + (hasMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += f.right;
    rect->bottom += f.bottom;
    return true;
}

bool AdjustWindowRect(Rect* rect, DWORD style, bool hasMenu)
{
    return AdjustWindowRectEx(rect, style, hasMenu, 0);
}

bool CenterWindow(HWND hwnd, HWND alternateOwner)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    Rect r;
    GetWindowRect(hwnd, &r);
    Rect screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    Rect area = screen;
    bool child = (hwnd->style & WS_CHILD) != 0;
    if (child) {
        GetClientRect(hwnd->parent, &area);
        // The window's own rectangle is in screen coordinates, so the parent's client area is
        // converted to match. The result is converted back below, because SetWindowPos takes a
        // child's position relative to its parent.
        ClientToScreen(hwnd->parent, &area);
    } else {
        HWND owner = alternateOwner ? alternateOwner : GetWindow(hwnd, GW_OWNER);
        if (owner && IsWindowVisible(owner) && !IsIconic(owner))
            GetWindowRect(owner, &area);
    }
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    if (!child) {
        // The lower limit is applied last, so a window larger than the screen keeps its left and
        // top edges visible: 1200 wide on a 1000-wide screen gives min(-100, -200) = -200, then 0.
        x = std::max(screen.left, std::min(x, screen.right - r.Width()));
        y = std::max(screen.top, std::min(y, screen.bottom - r.Height()));
    } else {
        Point p { x, y };
        ScreenToClient(hwnd->parent, &p);
        x = p.x;
        y = p.y;
    }
    return SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

HWND DeepestAt(WindowObject* w, Point pt)
{
    Point co = ClientOriginOnScreen(w);
    // A point outside the client area, such as on the frame, belongs to this window and not to its
    // children.
    if (!ClientBounds(w).Offset(co.x, co.y).Contains(pt))
        return w;
    std::vector<WindowObject*> kids = w->children;
    for (WindowObject* k : kids) {
        Rect kr;
        if (k->life == WindowLife::Dead || !(k->style & WS_VISIBLE) || !GetWindowRect(k, &kr) || !kr.Contains(pt))
            continue;
        // The first visible child hit decides. If it is disabled the search ends at the parent,
        // without trying siblings beneath it.
        if (k->style & WS_DISABLED)
            return w;
        return DeepestAt(k, pt);
    }
    return w;
}

} // namespace

HWND WindowFromPoint(Point screenPoint)
{
    std::vector<WindowObject*> tops;
    {
        // The lock covers only the copying. Window objects are never freed, so the copied pointers
        // stay valid, and windows that died since are skipped by their life mark.
        std::lock_guard lock(WindowTreeMutex());
        tops = Desktop()->children;
    }
    for (WindowObject* top : tops) {
        Rect r;
        if (top->life == WindowLife::Dead || !IsVisibleChain(top) || !GetWindowRect(top, &r) || !r.Contains(screenPoint))
            continue;
        return DeepestAt(top, screenPoint);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, Point clientPoint)
{
    if (!IsRegisteredWindow(parent))
        return nullptr;
    if (!ClientBounds(parent).Contains(clientPoint))
        return nullptr;
    std::vector<WindowObject*> kids = parent->children;
    // Looks one level deep and, unlike WindowFromPoint, also finds hidden and disabled children.
    // Child rectangles are already in the parent's client coordinates, so no conversion is needed.
    for (WindowObject* k : kids)
        if (k->life != WindowLife::Dead && k->rect.Contains(clientPoint))
            return k;
    return parent;
}

} // namespace plat
