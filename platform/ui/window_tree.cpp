/*
 * Computes window geometry by walking up the parents, builds and tears down the window tree, and
 * answers questions about relations in it. CreateWindowEx links and registers a window before its
 * first message, and DestroyTree unlinks it after its last one, so handlers see a registered
 * window in between. Both do that linking under WindowTreeMutex and release it before they send
 * anything. Code that runs callbacks or handlers while walking a child list walks a copy, since
 * they may create or destroy windows.
 */
#include "platform/ui/window_tree.h"

#include "platform/text/ascii_case.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_procedure.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <algorithm>

namespace plat {

// Geometry of live windows (window_object.h).

Rect WindowRectInParent(const WindowObject* w)
{
    return w->rect;
}

Rect ClientRectInWindow(const WindowObject* w)
{
    FrameInsets f = FrameInsetsFor(w->style, w->exStyle);
    int width = w->rect.Width();
    int height = w->rect.Height();
    // The client area starts after the frame and never gets a negative size: with insets of 3 on
    // both sides a window 4 wide gives left 3 and right max(3, 1) = 3, which is empty.
    return { f.left, f.top, std::max(f.left, width - f.right), std::max(f.top, height - f.bottom) };
}

Point WindowOriginOnScreen(const WindowObject* w)
{
    if (!w || w->isDesktop)
        return {};
    if (!w->parent || w->parent->isDesktop)
        return { w->rect.left, w->rect.top };
    // Recurses through ClientOriginOnScreen up to the top-level window, because a child's rect is
    // relative to its parent's client area. With a top-level window at (100, 50) and a border of
    // 1, a child at (10, 20) lands at (111, 71).
    Point p = ClientOriginOnScreen(w->parent);
    return { p.x + w->rect.left, p.y + w->rect.top };
}

Point ClientOriginOnScreen(const WindowObject* w)
{
    if (!w || w->isDesktop)
        return {};
    Point o = WindowOriginOnScreen(w);
    Rect c = ClientRectInWindow(w);
    return { o.x + c.left, o.y + c.top };
}

WindowObject* TopLevelOf(WindowObject* w)
{
    while (w && w->parent && !w->parent->isDesktop)
        w = w->parent;
    return w;
}

Point OriginOnSurface(const WindowObject* w)
{
    // Surface coordinates start at the outer corner of the top-level window, frame included. A
    // child at (116, 76) on the screen in a top-level window at (100, 50) is at (16, 26).
    const WindowObject* top = TopLevelOf(const_cast<WindowObject*>(w));
    Point a = WindowOriginOnScreen(w);
    Point b = WindowOriginOnScreen(top);
    return { a.x - b.x, a.y - b.y };
}

bool IsVisibleChain(const WindowObject* w)
{
    if (!w)
        return false;
    // One hidden, minimized or dead ancestor is enough to keep the window off the surface.
    for (; w && !w->isDesktop; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->minimized || w->life == WindowLife::Dead)
            return false;
    return true;
}

Rect VisibleWindowOnSurface(const WindowObject* w)
{
    if (!IsVisibleChain(w))
        return {};
    Point o = OriginOnSurface(w);
    Rect r { o.x, o.y, o.x + w->rect.Width(), o.y + w->rect.Height() };
    // Cuts the window to the client area of each ancestor, so a child never reaches onto a
    // parent's frame. Siblings lying above it are not subtracted.
    for (const WindowObject* p = w->parent; p && !p->isDesktop; p = p->parent) {
        Point po = OriginOnSurface(p);
        r = r.Intersect(ClientRectInWindow(p).Offset(po.x, po.y));
    }
    const WindowObject* top = TopLevelOf(const_cast<WindowObject*>(w));
    return r.Intersect({ 0, 0, top->rect.Width(), top->rect.Height() });
}

Rect VisibleClientOnSurface(const WindowObject* w)
{
    Rect visible = VisibleWindowOnSurface(w);
    if (visible.IsEmpty())
        return {};
    Point o = OriginOnSurface(w);
    return visible.Intersect(ClientRectInWindow(w).Offset(o.x, o.y));
}

// Creation.

namespace {

void InsertIntoParent(WindowObject* w)
{
    std::vector<WindowObject*>& siblings = w->parent->children;
    if (!w->parent->isDesktop) {
        siblings.push_back(w); // a new child goes to the bottom
        return;
    }
    auto pos = siblings.begin();
    // A topmost window goes to the very front, another one in front of the first that is not
    // topmost: adding B to [tip, A] gives [tip, B, A]. The caller holds WindowTreeMutex.
    if (!(w->exStyle & WS_EX_TOPMOST))
        pos = std::find_if(siblings.begin(), siblings.end(),
            [](const WindowObject* s) { return !(s->exStyle & WS_EX_TOPMOST); });
    siblings.insert(pos, w);
}

void DestroyTree(WindowObject* w)
{
    // Set before any message, so that a DestroyWindow call from a handler finds the window no
    // longer Alive and returns false.
    w->life = WindowLife::Destroying;
    ForgetWindowInThread(w);
    SendMessage(w, WM_DESTROY, 0, 0);
    CloseHostedSites(w);
    // Each child erases itself from w->children as it goes, which would upset a loop over the list
    // itself. The life test skips children that a handler has already destroyed.
    std::vector<WindowObject*> kids = w->children;
    for (WindowObject* k : kids)
        if (k->life == WindowLife::Alive)
            DestroyTree(k);
    KillTimersOf(w);
    SendMessage(w, WM_NCDESTROY, 0, 0);

    bool topLevel = w->parent && w->parent->isDesktop;
    ForgetPaint(w);
    {
        std::lock_guard lock(WindowTreeMutex());
        std::vector<WindowObject*>& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        // From here on IsWindow is false. Both messages have been handled, so their handlers could
        // still use the handle.
        UnregisterLive(w);
        w->windowClass->windowCount--;
    }
    ReleaseWindowObjects(w);
    // The contents are released but the object is not deleted here: DestroyWindow still passes it
    // to ActivateNextAfter, and copied child lists may still point to it.
    w->life = WindowLife::Dead;
    w->text.clear();
    w->text.shrink_to_fit();
    w->surface.DeleteObject();
    w->font = {};
    w->dialog.reset();
    w->hostedSites.clear();
    w->children.clear();
    if (topLevel)
        NotifyTopLevelDestroyed(w);
}

std::vector<WindowObject*> TopLevelWindows()
{
    // The lock covers the copying only. A window in the copy can die before the caller reaches it,
    // so callers check each one.
    std::lock_guard lock(WindowTreeMutex());
    return Desktop()->children;
}

} // namespace

HWND CreateWindowEx(DWORD exStyle, std::u16string_view className, std::u16string_view windowName,
    DWORD style, int x, int y, int width, int height, HWND parent, int id, void* param)
{
    std::shared_ptr<WindowClassEntry> windowClass = FindWindowClass(className);
    if (!windowClass)
        return nullptr;
    WindowObject* parentObject = Desktop();
    WindowObject* owner = nullptr;
    if (style & WS_CHILD) {
        if (!OwnedByThisThread(parent))
            return nullptr;
        parentObject = parent;
    } else if (parent && parent != Desktop() && IsRegisteredWindow(parent) && IsLive(parent)) {
        // An owner is always a top-level window: naming a button of a dialog makes the dialog the
        // owner. A pop-up given a stale parent is created without an owner.
        owner = TopLevelOf(parent);
    }
    UiThreadState& thread = ThisUiThread();
    ClaimInputQueue(thread.queue);
    CurrentUiBackend();
    // A default x sets y to 0 too, and a default width sets the height too, whatever was passed
    // for them. On a 1024 x 768 screen the default size is 512 x 384.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = GetSystemMetrics(SM_CXSCREEN) / 2;
        height = GetSystemMetrics(SM_CYSCREEN) / 2;
    }

    WindowObject* w = NewWindowObject();
    w->windowClass = windowClass;
    w->queue = thread.queue;
    w->thread = std::this_thread::get_id();
    w->parent = parentObject;
    w->owner = owner;
    // The window stays hidden until its creation messages have been answered. The CREATESTRUCT
    // still carries the style as it was asked for.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->id = (style & WS_CHILD) ? id : 0;
    w->text = std::u16string(windowName);
    w->rect = { x, y, x + std::max(0, width), y + std::max(0, height) };
    w->proc = windowClass->info.lpfnWndProc;
    {
        std::lock_guard lock(WindowTreeMutex());
        windowClass->windowCount++;
        InsertIntoParent(w);
        RegisterLive(w);
    }
    if (windowClass->factory)
        AttachImplementationObject(w, windowClass->factory());
    if (CWnd* pending = thread.pendingAttach) {
        // Cleared before attaching, so that a window created by a handler of this one does not
        // claim the same object.
        thread.pendingAttach = nullptr;
        AttachCreatingWnd(w, pending);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.id = w->id;
    cs.cx = w->rect.Width();
    cs.cy = w->rect.Height();
    cs.x = x;
    cs.y = y;
    cs.style = style;
    cs.name = windowName;
    cs.className = className;
    cs.exStyle = exStyle;
    // The handler may refuse, or may have destroyed the window itself; in the latter case
    // DestroyWindow finds it dead and does nothing.
    if (!SendMessage(w, WM_NCCREATE, 0, PtrToLParam(&cs)) || !IsWindow(w)) {
        DestroyWindow(w);
        return nullptr;
    }
    if (SendMessage(w, WM_CREATE, 0, PtrToLParam(&cs)) == -1 || !IsWindow(w)) {
        DestroyWindow(w);
        return nullptr;
    }
    Rect client = ClientRectInWindow(w);
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    // WM_MOVE reports the corner of the client area in the parent's coordinates: (101, 51) for a
    // window at (100, 50) with a border of 1.
    SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + client.left, w->rect.top + client.top));
    if (!IsWindow(w))
        return nullptr;
    bool topLevel = parentObject->isDesktop;
    if (topLevel)
        NotifyTopLevelChanged(w);
    if (style & WS_VISIBLE) {
        if (topLevel) {
            ShowWindow(w, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
        } else {
            // A child appears without WM_SHOWWINDOW. As in MakeVisible, the bit comes before the
            // invalidation.
            w->style |= WS_VISIBLE;
            w->frameNeeded = true;
            MarkInvalid(w, ClientBounds(w), true);
            InvalidateAfter(w, VisibleWindowOnSurface(w));
        }
    }
    return IsWindow(w) ? w : nullptr;
}

bool DestroyWindow(HWND hwnd)
{
    if (!OwnedByThisThread(hwnd) || hwnd->life != WindowLife::Alive)
        return false;
    UiThreadState& thread = ThisUiThread();
    // Read before DestroyTree, which makes the thread forget the window.
    bool wasActive = thread.active == hwnd;
    if (hwnd->style & WS_VISIBLE) {
        hwnd->style &= ~WS_VISIBLE;
        if (!hwnd->parent->isDesktop)
            InvalidateExposedInParent(hwnd, hwnd->rect);
    }
    // Owned windows may own others, which the recursive call takes along. The life test skips
    // those that went in an earlier round.
    for (WindowObject* top : TopLevelWindows())
        if (top->owner == hwnd && top->life == WindowLife::Alive && top->thread == hwnd->thread)
            DestroyWindow(top);
    DestroyTree(hwnd);
    if (wasActive)
        ActivateNextAfter(hwnd);
    return true;
}

bool IsWindow(HWND hwnd)
{
    if (hwnd == Desktop())
        return true;
    return IsRegisteredWindow(hwnd);
}

HWND GetDesktopWindow()
{
    return Desktop();
}

HWND GetParent(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return nullptr;
    if (hwnd->style & WS_CHILD)
        return hwnd->parent->isDesktop ? nullptr : hwnd->parent;
    return IsRegisteredWindow(hwnd->owner) ? hwnd->owner : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    if (!IsWindow(hwnd))
        return nullptr;
    std::lock_guard lock(WindowTreeMutex());
    if (relation == GW_CHILD)
        return hwnd->children.empty() ? nullptr : hwnd->children.front();
    if (relation == GW_OWNER)
        return IsRegisteredWindow(hwnd->owner) ? hwnd->owner : nullptr;
    if (!hwnd->parent)
        return nullptr;
    const std::vector<WindowObject*>& siblings = hwnd->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end())
        return nullptr;
    // Next means lower in z-order: among [1, 2, 3] the next of 2 is 3 and the previous is 1. The
    // ends give null and do not wrap around.
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT relation)
{
    if (!IsRegisteredWindow(hwnd))
        return nullptr;
    switch (relation) {
    case GA_PARENT:
        return hwnd->parent;
    case GA_ROOT:
        return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        WindowObject* w = TopLevelOf(hwnd);
        // Owners are stored as top-level windows, so following the owner links is enough.
        while (IsRegisteredWindow(w->owner))
            w = w->owner;
        return w;
    }
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent)
{
    return GetWindow(parent ? parent : Desktop(), GW_CHILD);
}

bool IsChild(HWND parent, HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd) || !IsWindow(parent))
        return false;
    // Stops at the first window without WS_CHILD, so an owned pop-up is not a child of its owner,
    // nor is a window its own child.
    for (WindowObject* w = hwnd; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == parent)
            return true;
    return false;
}

HWND FindWindow(std::u16string_view className, std::u16string_view windowName)
{
    for (WindowObject* w : TopLevelWindows()) {
        if (!IsRegisteredWindow(w))
            continue;
        if (!className.empty() && !EqualsAsciiNoCase(w->windowClass->info.lpszClassName, className))
            continue;
        // Compares the stored text exactly and sends no WM_GETTEXT. The class name above is
        // compared without regard to ASCII case.
        if (!windowName.empty() && w->text != windowName)
            continue;
        return w;
    }
    return nullptr;
}

void EnumWindows(const std::function<bool(HWND)>& callback)
{
    for (WindowObject* w : TopLevelWindows())
        if (IsRegisteredWindow(w) && !callback(w))
            return;
}

namespace {

bool EnumDescendants(WindowObject* parent, const std::function<bool(HWND)>& callback)
{
    std::vector<WindowObject*> kids = parent->children;
    for (WindowObject* k : kids) {
        if (!IsRegisteredWindow(k))
            continue;
        // A false answer travels up through all levels and ends the walk. If the callback
        // destroyed k, its child list is empty by now and the recursion finds nothing.
        if (!callback(k) || !EnumDescendants(k, callback))
            return false;
    }
    return true;
}

} // namespace

void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback)
{
    if (!IsWindow(parent))
        return;
    if (parent == Desktop()) {
        EnumWindows(callback);
        return;
    }
    EnumDescendants(parent, callback);
}

} // namespace plat
