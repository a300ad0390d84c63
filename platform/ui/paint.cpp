/*
 * Keeps track of what must be painted and of what was drawn but not yet shown. Each window has one
 * invalid rectangle in client coordinates and a flag for its frame; windows with either are in
 * their thread's needsPaint set, from which FindPaintMessage makes WM_PAINT. BeginPaint clears the
 * marks and gives a context clipped to the invalid part. A top-level window and its descendants
 * draw on one shared surface, so whatever paints later over a changed area must be marked as well.
 * Drawn areas gather in presentPending of the top-level window until FlushPresents hands them to
 * the backend.
 */
#include "platform/ui/paint.h"

#include "platform/ui/backend.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/input.h"

#include <algorithm>

namespace plat {

namespace {

// The smallest rectangle around both: {0,0,10,10} and {90,90,100,100} give {0,0,100,100}. An empty
// one is left out, or its zeros would stretch the result to the origin.
Rect Union(const Rect& a, const Rect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

bool Covers(const Rect& outer, const Rect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

// Brings the set in line with the window's marks; call it after each change of update or
// frameNeeded. The set belongs to one thread, so another thread's windows are passed over. Dead
// ones are too, and ForgetPaint takes them out.
void NoteNeedsPaint(WindowObject* w)
{
    if (w->life == WindowLife::Dead || w->isDesktop || w->thread != std::this_thread::get_id())
        return;
    UiThreadState& thread = ThisUiThread();
    if (!w->update.IsEmpty() || w->frameNeeded)
        thread.needsPaint.insert(w);
    else
        thread.needsPaint.erase(w);
}

// Visits the windows of one top-level tree in the order they paint: a
// parent before its children, lower siblings before higher ones. The
// visitor returns false to stop.
template<typename F>
bool VisitPaintOrder(WindowObject* w, F& visit)
{
    if (!visit(w))
        return false;
    // Children are held with the highest first, hence the reverse walk. A dead child is skipped
    // with its whole subtree.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if ((*it)->life != WindowLife::Dead && !VisitPaintOrder(*it, visit))
            return false;
    return true;
}

std::vector<WindowObject*> ThisThreadTopLevels()
{
    std::vector<WindowObject*> result;
    // The desktop's children belong to several threads. The lock is held only for the copy, so
    // callers can send messages while they go through the result.
    std::lock_guard lock(WindowTreeMutex());
    for (auto it = Desktop()->children.rbegin(); it != Desktop()->children.rend(); ++it)
        if ((*it)->thread == std::this_thread::get_id() && (*it)->life != WindowLife::Dead)
            result.push_back(*it);
    return result;
}

} // namespace

// Marks this window alone; InvalidateRect also takes care of those painted over it. A wish to
// erase stays until the window is validated, even if later calls do not ask for it.
void MarkInvalid(WindowObject* w, const Rect& clientRect, bool erase)
{
    Rect r = clientRect.Intersect(ClientBounds(w));
    if (r.IsEmpty())
        return;
    w->update = Union(w->update, r);
    w->eraseNeeded = w->eraseNeeded || erase;
    NoteNeedsPaint(w);
}

void MarkValid(WindowObject* w)
{
    w->update = {};
    w->eraseNeeded = false;
    NoteNeedsPaint(w);
}

void MarkFrameDirty(WindowObject* w)
{
    FrameInsets f = FrameInsetsFor(w->style, w->exStyle);
    if (!f.left && !f.top)
        return;
    w->frameNeeded = true;
    NoteNeedsPaint(w);
}

// Erases from the set directly, because NoteNeedsPaint does nothing for a dead window and would
// leave its pointer there.
void ForgetPaint(WindowObject* w)
{
    w->update = {};
    w->frameNeeded = false;
    if (w->thread == std::this_thread::get_id())
        ThisUiThread().needsPaint.erase(w);
}

// Marks the windows that paint after w, its own children included, where they overlap the area; w
// itself is not marked.
void InvalidateAfter(WindowObject* w, const Rect& surfaceRect)
{
    if (surfaceRect.IsEmpty())
        return;
    bool passed = false;
    auto visit = [&](WindowObject* x) {
        if (x == w) {
            passed = true;
            return true;
        }
        if (!passed || !IsVisibleChain(x))
            return true;
        Rect hit = VisibleWindowOnSurface(x).Intersect(surfaceRect);
        if (hit.IsEmpty())
            return true;
        Rect client = VisibleClientOnSurface(x).Intersect(surfaceRect);
        if (!client.IsEmpty()) {
            Point o = OriginOnSurface(x);
            Rect c = ClientRectInWindow(x);
            // From surface to client coordinates: with the window at (30,20) and its client area 2
            // further in, {40,30,60,50} becomes {8,8,28,28}.
            MarkInvalid(x, client.Offset(-(o.x + c.left), -(o.y + c.top)), true);
        }
        // Part of the hit lies outside the client area, so the frame was touched too.
        if (!Covers(client, hit))
            MarkFrameDirty(x);
        return true;
    };
    VisitPaintOrder(TopLevelOf(w), visit);
}

// A top-level window has a surface of its own, so its going uncovers nothing that would need
// marking here.
void InvalidateExposedInParent(WindowObject* w, const Rect& rectInParent)
{
    WindowObject* parent = w->parent;
    if (!parent || parent->isDesktop || parent->life == WindowLife::Dead)
        return;
    Rect r = rectInParent;
    InvalidateRect(parent, &r, true);
}

void MarkPresent(WindowObject* top, const Rect& surfaceRect)
{
    if (!surfaceRect.IsEmpty())
        top->presentPending = Union(top->presentPending, surfaceRect);
}

// At least 1 by 1, even for an empty window. After a change of size the new bitmap replaces the
// old one without taking over its pixels.
Bitmap EnsureSurface(WindowObject* top)
{
    int width = std::max(1, top->rect.Width());
    int height = std::max(1, top->rect.Height());
    if (!top->surface || top->surface.GetSize() != Size { width, height })
        top->surface = CreateBitmap(width, height, 1, 32, nullptr);
    return top->surface;
}

bool FindPaintMessage(HWND filter, MSG* out)
{
    UiThreadState& thread = ThisUiThread();
    if (thread.needsPaint.empty())
        return false;
    WindowObject* found = nullptr;
    std::vector<WindowObject*> frameOnly;
    auto visit = [&](WindowObject* x) {
        if (!thread.needsPaint.count(x) || !IsVisibleChain(x))
            return true;
        // Only the frame is due. These windows are collected and served after the walk, since a
        // send may change the tree that is being walked. The filter does not hold them back.
        if (x->update.IsEmpty()) {
            frameOnly.push_back(x);
            return true;
        }
        if (filter && x != filter && !IsChild(filter, x))
            return true;
        found = x;
        return false;
    };
    for (WindowObject* top : ThisThreadTopLevels())
        if (!VisitPaintOrder(top, visit))
            break;
    for (WindowObject* x : frameOnly) {
        // A window procedure called earlier in this loop may have destroyed this one.
        if (x->life == WindowLife::Dead)
            continue;
        // Cleared before the send, so that a mark set while the frame is painted is kept.
        x->frameNeeded = false;
        NoteNeedsPaint(x);
        SendMessage(x, WM_NCPAINT, 1, 0);
    }
    if (!found)
        return false;
    out->hwnd = found;
    out->message = WM_PAINT;
    out->wParam = 0;
    out->lParam = 0;
    out->time = GetTickCount();
    GetCursorPos(&out->pt);
    return true;
}

void FlushPresents()
{
    std::shared_ptr<UiBackend> backend;
    for (WindowObject* top : ThisThreadTopLevels()) {
        if (top->presentPending.IsEmpty())
            continue;
        Rect r = top->presentPending;
        // Emptied before the call, so that an area added during it waits for the next flush.
        top->presentPending = {};
        if (!backend)
            backend = CurrentUiBackendShared();
        backend->SurfaceUpdated(top, r);
    }
}

// A null rectangle means the whole client area. False means only that the window is not this
// thread's; an area that clips to nothing is a success. A hidden window is marked too, but then
// nothing above it is.
bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    Rect bounds = ClientBounds(hwnd);
    Rect r = rect ? rect->Intersect(bounds) : bounds;
    if (r.IsEmpty())
        return true;
    MarkInvalid(hwnd, r, erase);
    if (IsVisibleChain(hwnd)) {
        Point o = OriginOnSurface(hwnd);
        Rect c = ClientRectInWindow(hwnd);
        InvalidateAfter(hwnd, r.Offset(o.x + c.left, o.y + c.top).Intersect(VisibleClientOnSurface(hwnd)));
    }
    return true;
}

// With {0,0,50,50} invalid, validating {0,0,50,40} changes nothing and still returns true.
bool ValidateRect(HWND hwnd, const Rect* rect)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    // The invalid area is one rectangle: a part of it cannot be taken out,
    // only the whole when the given rectangle covers it.
    if (!rect || Covers(*rect, hwnd->update))
        MarkValid(hwnd);
    return true;
}

bool GetUpdateRect(HWND hwnd, Rect* rect, bool erase)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    if (rect)
        *rect = hwnd->update;
    // An answer of 0 leaves eraseNeeded set, so BeginPaint asks again. The window stays invalid
    // either way, and the result is read after the send because the procedure may have changed it.
    if (erase && hwnd->eraseNeeded && !hwnd->update.IsEmpty()) {
        std::unique_ptr<DC> dc = GetDC(hwnd);
        if (SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc.get()), 0))
            hwnd->eraseNeeded = false;
    }
    return !hwnd->update.IsEmpty();
}

// The paint is sent, not queued, so it is done when this returns, ahead of any waiting posts or
// input.
bool UpdateWindow(HWND hwnd)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    if (!hwnd->update.IsEmpty() && IsVisibleChain(hwnd))
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

DC* BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (!paint || !OwnedByThisThread(hwnd))
        return nullptr;
    if (hwnd->frameNeeded) {
        hwnd->frameNeeded = false;
        NoteNeedsPaint(hwnd);
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    Rect update = hwnd->update;
    bool erase = hwnd->eraseNeeded;
    // Validated before any drawing, after both marks were copied. What becomes invalid during the
    // painting thus brings another WM_PAINT instead of being lost.
    MarkValid(hwnd);
    WindowObject* top = TopLevelOf(hwnd);
    Bitmap surface = EnsureSurface(top);
    Point o = OriginOnSurface(hwnd);
    Rect c = ClientRectInWindow(hwnd);
    Point origin { o.x + c.left, o.y + c.top };
    Rect clip = VisibleClientOnSurface(hwnd).Intersect(update.Offset(origin.x, origin.y));
    paint->dc = DC::CreateForSurface(surface, origin, clip);
    paint->hdc = paint->dc.get();
    paint->rcPaint = update;
    paint->fErase = false;
    // The context must exist by now, as the message carries it. An answer of 0 means the
    // background was not erased, and fErase tells the painter so.
    if (erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(paint->hdc), 0) == 0;
    MarkPresent(top, clip);
    return paint->hdc;
}

// Only gives up the context; BeginPaint has already validated the window.
bool EndPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (!paint)
        return false;
    paint->hdc = nullptr;
    paint->dc.reset();
    return true;
}

namespace {

// A context over the window's client area or its whole window rectangle,
// clipped to what of it shows.
std::unique_ptr<DC> WindowContext(HWND hwnd, bool wholeWindow)
{
    if (!hwnd || hwnd == Desktop())
        return DC::CreateCompatibleDC(nullptr);
    if (!OwnedByThisThread(hwnd))
        return nullptr;
    WindowObject* top = TopLevelOf(hwnd);
    Bitmap surface = EnsureSurface(top);
    Point origin = OriginOnSurface(hwnd);
    Rect clip = VisibleWindowOnSurface(hwnd);
    if (!wholeWindow) {
        Rect c = ClientRectInWindow(hwnd);
        origin = { origin.x + c.left, origin.y + c.top };
        clip = VisibleClientOnSurface(hwnd);
    }
    // No later call tells what was drawn, so the whole visible area counts as drawn from the
    // start.
    MarkPresent(top, clip);
    return DC::CreateForSurface(surface, origin, clip);
}

} // namespace

// The caller owns the context; it is null for a window of another thread.
std::unique_ptr<DC> GetDC(HWND hwnd)
{
    return WindowContext(hwnd, false);
}

std::unique_ptr<DC> GetWindowDC(HWND hwnd)
{
    return WindowContext(hwnd, true);
}

} // namespace plat
