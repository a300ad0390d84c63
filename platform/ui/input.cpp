/*
 * Turns raw mouse and key events into window messages and keeps the capture, focus, activation and
 * key state that decide where they go. PushInput updates the shared device state under a mutex and
 * queues the event; TakeInputMessage later takes it on the receiving thread, where TranslateMouse
 * or TranslateKey makes a message of it or swallows it. The rest of the state belongs to the
 * calling thread's UiThreadState and is used without a lock. Many steps send messages whose
 * handlers can destroy windows or move the focus, so handles are tested again afterwards.
 * FinishCaptureRelease must run after a button-up was handled, because translation just notes the
 * pending release.
 */
#include "platform/ui/input.h"

#include "platform/ui/keyboard_layout.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <cstdlib>

namespace plat {

namespace {

// What the devices are doing now, as the backend last told.
struct AsyncState {
    // Guards keys and cursor, which PushInput may write on one thread while another reads them.
    std::mutex mutex;
    // One byte per virtual key, kept by SetKey: bit 7 is down, bit 0 is the toggle.
    std::array<std::uint8_t, 256> keys {};
    Point cursor;
};

AsyncState& Async()
{
    static AsyncState state;
    return state;
}

UINT ButtonKey(MouseButton b)
{
    switch (b) {
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

// Works on the device's key array and on a thread's own. A key at 0x00 becomes 0x81 when pressed,
// stays 0x81 on a repeated key-down, becomes 0x01 when released and 0x80 at the next press: the
// toggle flips only on the way from up to down.
void SetKey(std::array<std::uint8_t, 256>& keys, UINT vk, bool down)
{
    auto apply = [&](UINT k) {
        // The mask keeps any key code inside the 256 entries.
        std::uint8_t& s = keys[k & 0xFF];
        if (down && !(s & 0x80))
            s ^= 0x01;
        s = std::uint8_t(down ? (s | 0x80) : (s & ~0x80));
    };
    apply(vk);
    // The generic modifier keys and their left-hand keys go together.
    if (vk == VK_SHIFT)
        apply(VK_LSHIFT);
    else if (vk == VK_CONTROL)
        apply(VK_LCONTROL);
    else if (vk == VK_MENU)
        apply(VK_LMENU);
    else if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        apply(VK_SHIFT);
    else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        apply(VK_CONTROL);
    else if (vk == VK_LMENU || vk == VK_RMENU)
        apply(VK_MENU);
}

bool Down(const std::array<std::uint8_t, 256>& keys, UINT vk)
{
    return (keys[vk & 0xFF] & 0x80) != 0;
}

// Callers pass the thread's own keys, so the flags match the moment of the event being translated
// and not what the device does by now.
WPARAM MouseKeyFlags(const std::array<std::uint8_t, 256>& keys)
{
    WPARAM flags = 0;
    if (Down(keys, VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (Down(keys, VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (Down(keys, VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (Down(keys, VK_SHIFT))
        flags |= MK_SHIFT;
    if (Down(keys, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

UINT ClientMouseMessage(const InputEvent& e)
{
    if (e.kind == InputKind::MouseMove)
        return WM_MOUSEMOVE;
    UINT down = e.button == MouseButton::Right ? WM_RBUTTONDOWN
        : e.button == MouseButton::Middle      ? WM_MBUTTONDOWN
                                               : WM_LBUTTONDOWN;
    // The Windows message numbers put each button-up right after its button-down, as 0x0201 and
    // 0x0202 for the left button.
    return e.kind == InputKind::ButtonDown ? down : down + 1;
}

// Zero makes TranslateMouse drop the event.
UINT NonClientMouseMessage(UINT clientMessage)
{
    switch (clientMessage) {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
        return WM_NCLBUTTONUP;
    case WM_RBUTTONDOWN:
        return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP:
        return WM_NCRBUTTONUP;
    default:
        return 0; // the middle button has no non-client messages here
    }
}

Rect ScreenRectOf(const WindowObject* w)
{
    // The place comes from the screen origin and just the size from rect, so it does not matter
    // what rect's corner is relative to.
    Point o = WindowOriginOnScreen(w);
    return { o.x, o.y, o.x + w->rect.Width(), o.y + w->rect.Height() };
}

struct Hit {
    HWND window = nullptr;
    LRESULT code = HTNOWHERE;
};

// The window under the point inside w (whose window rectangle holds it).
Hit HitInside(WindowObject* w, Point pt)
{
    Point co = ClientOriginOnScreen(w);
    Rect client = ClientBounds(w).Offset(co.x, co.y);
    // Children are tried for points in the client area; a point on the frame goes straight to the
    // WM_NCHITTEST of w itself.
    if (client.Contains(pt)) {
        // A copy, because the hit-test handlers run in this loop may change the child list.
        std::vector<WindowObject*> kids = w->children;
        for (WindowObject* k : kids) {
            if (k->life == WindowLife::Dead || !(k->style & WS_VISIBLE) || !ScreenRectOf(k).Contains(pt))
                continue;
            // Leaving the loop also skips the siblings after this one, so w is the next to be
            // asked.
            if (k->style & WS_DISABLED)
                break; // the parent takes input meant for a disabled child
            Hit h = HitInside(k, pt);
            if (h.window)
                return h;
        }
    }
    LRESULT code = SendMessage(w, WM_NCHITTEST, 0, LParamFromPoint(pt));
    // The handler may have destroyed w. The empty result sends the caller on to its next child or
    // top-level window.
    if (code == HTTRANSPARENT || !IsWindow(w))
        return {};
    return { w, code };
}

// Looks at direct ownership: a pop-up owned by another pop-up of this owner does not count.
bool OwnsEnabledPopup(const WindowObject* owner, const std::vector<WindowObject*>& tops)
{
    for (const WindowObject* w : tops)
        if (w->owner == owner && w->life == WindowLife::Alive && IsVisibleChain(w) && !(w->style & WS_DISABLED))
            return true;
    return false;
}

Hit HitTestScreen(Point pt)
{
    std::vector<WindowObject*> tops;
    {
        // Held just for the copy, so that no message is sent with the tree locked.
        std::lock_guard lock(WindowTreeMutex());
        tops = Desktop()->children;
    }
    for (WindowObject* top : tops) {
        // Capture, focus and activation are kept per thread, so windows of other threads are
        // passed over here.
        if (top->life == WindowLife::Dead || top->thread != std::this_thread::get_id())
            continue;
        if (!IsVisibleChain(top) || !ScreenRectOf(top).Contains(pt))
            continue;
        if (top->style & WS_DISABLED) {
            // The owner of a modal dialog takes the input away (nothing
            // gets it); any other disabled window lets it through.
            if (OwnsEnabledPopup(top, tops))
                return {};
            continue;
        }
        Hit h = HitInside(top, pt);
        if (h.window)
            return h;
    }
    return {};
}

// Returns true when the drag used the event up. A move or the left button-up moves the window,
// other button events are swallowed, and keys other than a pressed Escape go on to normal
// translation.
bool ContinueCaptionDrag(UiThreadState& thread, const InputEvent& e)
{
    HWND w = thread.drag.window;
    if (!IsWindow(w)) {
        thread.drag = {};
        return false;
    }
    if (e.kind == InputKind::KeyDown && e.vk == VK_ESCAPE) {
        // Escape puts the window back where the drag began. The button may still be down; its
        // release is then translated as usual.
        SetWindowPos(w, nullptr, thread.drag.startRect.left, thread.drag.startRect.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        thread.drag = {};
        return true;
    }
    if (e.kind != InputKind::MouseMove && !(e.kind == InputKind::ButtonUp && e.button == MouseButton::Left))
        return e.kind == InputKind::ButtonDown || e.kind == InputKind::ButtonUp;
    // Counted from the start of the drag, not from the last event, so steps cannot add up to a
    // drift. A window at (0,0) grabbed at (50,20) with the pointer now at (90,50) goes to 0+90-50
    // = 40 and 0+50-20 = 30.
    int x = thread.drag.startRect.left + e.pt.x - thread.drag.start.x;
    int y = thread.drag.startRect.top + e.pt.y - thread.drag.start.y;
    if (x != w->rect.left || y != w->rect.top)
        SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Ends the drag after the move above, so the place of the release counts too.
    if (e.kind == InputKind::ButtonUp)
        thread.drag = {};
    return true;
}

std::optional<MSG> TranslateMouse(UiThreadState& thread, const InputEvent& e)
{
    MSG m;
    m.time = GetTickCount();
    m.pt = e.pt;
    // Done before any return below, so GetKeyState also counts button events that end up
    // swallowed.
    if (e.kind != InputKind::MouseMove)
        SetKey(thread.keys, ButtonKey(e.button), e.kind == InputKind::ButtonDown);
    if (thread.drag.window && ContinueCaptionDrag(thread, e))
        return std::nullopt;

    UINT clientMessage = ClientMouseMessage(e);
    HWND target = nullptr;
    LRESULT code = HTCLIENT;
    // With a capture there is no hit test, no WM_SETCURSOR and no activation. The code stays
    // HTCLIENT, so the window gets client messages even for points far outside it.
    if (IsWindow(thread.capture)) {
        target = thread.capture;
    } else {
        Hit hit = HitTestScreen(e.pt);
        if (!hit.window || !IsWindowEnabled(TopLevelOf(hit.window)))
            return std::nullopt;
        target = hit.window;
        code = hit.code;
        SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(int(code), int(clientMessage)));
        // The WM_SETCURSOR handler may have destroyed the target. Activation comes before the
        // press is delivered, so the press handler already finds its window active.
        if (e.kind == InputKind::ButtonDown && IsWindow(target)) {
            WindowObject* top = TopLevelOf(target);
            if (thread.active != top && !(top->exStyle & WS_EX_NOACTIVATE))
                SetActiveWindow(top);
        }
    }
    // Activation sends messages as well, so the target is tested once more.
    if (!IsWindow(target))
        return std::nullopt;

    bool client = code == HTCLIENT;
    UINT message = client ? clientMessage : NonClientMouseMessage(clientMessage);
    if (!message)
        return std::nullopt;
    if (e.kind == InputKind::ButtonDown) {
        UiThreadState::Click& last = thread.lastClick;
        // Presses on the frame or caption can pair whatever the class style is.
        bool wantsDouble = !client || (GetClassStyle(target) & CS_DBLCLKS);
        int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        // Comparing the message as well as the window keeps a left press from pairing with a right
        // one, and a caption press with a client one. The distance is a box around the first
        // press, and half the metric's width serves both axes.
        bool isDouble = wantsDouble && last.window == target && last.message == message
            && m.time - last.time <= GetDoubleClickTime() && std::abs(e.pt.x - last.pt.x) <= half
            && std::abs(e.pt.y - last.pt.y) <= half;
        if (isDouble) {
            message += 2; // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
            // Forgetting the pair makes a quick third press a plain press that can start a new
            // pair.
            last = {};
        } else {
            last = { target, message, m.time, e.pt };
        }
    }
    m.hwnd = target;
    m.message = message;
    if (client) {
        Point p = e.pt;
        ScreenToClient(target, &p);
        m.wParam = MouseKeyFlags(thread.keys);
        m.lParam = LParamFromPoint(p);
    } else {
        // Non-client messages carry the hit code and screen coordinates in place of key flags and
        // client coordinates.
        m.wParam = WPARAM(code);
        m.lParam = LParamFromPoint(e.pt);
    }
    bool anyButton = Down(thread.keys, VK_LBUTTON) || Down(thread.keys, VK_RBUTTON) || Down(thread.keys, VK_MBUTTON);
    // The release is put off because the window must still hold the capture while it handles this
    // button-up. The key state already includes the release, so another button still held keeps
    // the capture.
    if (e.kind == InputKind::ButtonUp && target == thread.capture && !anyButton && !ScreenRectOf(target).Contains(e.pt))
        thread.releaseCaptureAfter = target;
    return m;
}

std::optional<MSG> TranslateKey(UiThreadState& thread, const InputEvent& e)
{
    MSG m;
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    // Read before SetKey overwrites it; it tells a repeated key-down from a first one.
    bool wasDown = Down(thread.keys, e.vk);
    if (e.kind != InputKind::Char)
        SetKey(thread.keys, e.vk, e.kind == InputKind::KeyDown);
    if (thread.drag.window && ContinueCaptionDrag(thread, e))
        return std::nullopt;
    // Without a focus or active window the event is dropped, though the key state above has
    // already changed.
    HWND target = IsWindow(thread.focus) ? thread.focus : IsWindow(thread.active) ? thread.active : nullptr;
    if (!target || !IsWindowEnabled(TopLevelOf(target)))
        return std::nullopt;
    m.hwnd = target;
    if (e.kind == InputKind::Char) {
        m.message = WM_CHAR;
        m.wParam = e.ch;
        m.lParam = 1;
        return m;
    }
    bool alt = Down(thread.keys, VK_MENU);
    bool ctrl = Down(thread.keys, VK_CONTROL);
    // Ctrl with Alt stays an ordinary key, which is how Windows reports AltGr. The test for
    // VK_MENU itself is needed when Alt is released: SetKey has cleared it by then, so alt is
    // false, yet the message must be WM_SYSKEYUP.
    bool system = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU && !ctrl);
    // The low bits hold a repeat count of 1, bit 29 tells that Alt is down, bit 30 that the key
    // was down before, bit 31 that it is released. A key-up without Alt gives 0xC0000001.
    LPARAM flags = 1;
    if (alt)
        flags |= LPARAM(1) << 29;
    if (e.kind == InputKind::KeyDown) {
        m.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        if (wasDown)
            flags |= LPARAM(1) << 30;
    } else {
        m.message = system ? WM_SYSKEYUP : WM_KEYUP;
        flags |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    }
    m.wParam = e.vk;
    m.lParam = LPARAM(std::uint32_t(flags));
    return m;
}

// The outer window counts as within itself, and a null inner window is within none.
bool WithinWindow(HWND inner, HWND outer)
{
    return inner && (inner == outer || IsChild(outer, inner));
}

} // namespace

void PushInput(const InputEvent& event)
{
    {
        // The device state changes before the event is queued, and the lock is dropped before the
        // queue is touched. Key and character events leave the cursor alone, since their pt is not
        // set.
        AsyncState& a = Async();
        std::lock_guard lock(a.mutex);
        if (event.kind == InputKind::MouseMove || event.kind == InputKind::ButtonDown
            || event.kind == InputKind::ButtonUp)
            a.cursor = event.pt;
        if (event.kind == InputKind::ButtonDown || event.kind == InputKind::ButtonUp)
            SetKey(a.keys, ButtonKey(event.button), event.kind == InputKind::ButtonDown);
        if (event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp)
            SetKey(a.keys, event.vk, event.kind == InputKind::KeyDown);
    }
    std::shared_ptr<MessageQueue> queue = InputQueue();
    // With no input queue yet, the pushing thread offers its own. Reading InputQueue again sends
    // the event to whichever queue is registered by then.
    if (!queue) {
        ClaimInputQueue(ThisUiThread().queue);
        queue = InputQueue();
    }
    queue->PushInput(event);
}

bool TakeInputMessage(MSG* out, bool remove)
{
    UiThreadState& thread = ThisUiThread();
    // A peek has already translated the event, with its effects on key state, activation and
    // double clicks. The finished message is kept and handed out here, so those effects do not
    // happen twice.
    if (thread.peekedInput) {
        *out = *thread.peekedInput;
        if (remove)
            thread.peekedInput.reset();
        return true;
    }
    InputEvent e;
    while (thread.queue->TakeInput(&e)) {
        std::optional<MSG> m = (e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp || e.kind == InputKind::Char)
            ? TranslateKey(thread, e)
            : TranslateMouse(thread, e);
        // A swallowed event does not end the search; false means the queue ran empty.
        if (!m)
            continue;
        if (!remove)
            thread.peekedInput = *m;
        *out = *m;
        return true;
    }
    return false;
}

bool TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return false;
    const std::array<std::uint8_t, 256>& keys = ThisUiThread().keys;
    bool alt = Down(keys, VK_MENU);
    // Ctrl is ignored while Alt is down, so an AltGr combination gives its character and not a
    // control code.
    bool ctrl = Down(keys, VK_CONTROL) && !alt;
    char16_t ch = CharacterForKey(UINT(msg->wParam), Down(keys, VK_SHIFT), ctrl, (keys[VK_CAPITAL] & 1) != 0);
    // A key that types nothing posts no message.
    if (!ch)
        return false;
    // Posted, not sent, so the caller can dispatch the key-down before the character arrives.
    PostMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
    return true;
}

void FinishCaptureRelease(HWND handled)
{
    UiThreadState& thread = ThisUiThread();
    HWND pending = thread.releaseCaptureAfter;
    // A null argument finishes whatever is pending; another window's message leaves it waiting.
    if (!pending || (handled && handled != pending))
        return;
    thread.releaseCaptureAfter = nullptr;
    // The handler may have released the capture or passed it on already.
    if (thread.capture == pending)
        ReleaseCapture();
}

void StartCaptionDrag(WindowObject* w, Point screen)
{
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        return; // released already: nothing to follow
    UiThreadState& thread = ThisUiThread();
    // Start point and rectangle are the fixed reference for each later move and for Escape.
    thread.drag.window = w;
    thread.drag.start = screen;
    thread.drag.startRect = w->rect;
}

bool GetCursorPos(Point* point)
{
    if (!point)
        return false;
    AsyncState& a = Async();
    std::lock_guard lock(a.mutex);
    *point = a.cursor;
    return true;
}

bool SetCursorPos(int x, int y)
{
    InputEvent e;
    e.kind = InputKind::MouseMove;
    e.pt = { x, y };
    // Going through PushInput changes the known position at once and lets a mouse move follow from
    // the queue.
    PushInput(e);
    return true;
}

HWND SetCapture(HWND hwnd)
{
    if (!OwnedByThisThread(hwnd))
        return nullptr;
    UiThreadState& thread = ThisUiThread();
    HWND old = thread.capture;
    // Stored before the message goes out, so the old window's handler sees the new capture.
    // Capturing anew also cancels a pending release.
    thread.capture = hwnd;
    thread.releaseCaptureAfter = nullptr;
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, PtrToLParam(hwnd));
    return IsWindow(old) ? old : nullptr;
}

bool ReleaseCapture()
{
    UiThreadState& thread = ThisUiThread();
    HWND old = thread.capture;
    // Cleared before sending, so a handler that calls ReleaseCapture again finds nothing to
    // release and does not loop.
    thread.capture = nullptr;
    thread.releaseCaptureAfter = nullptr;
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture()
{
    HWND c = ThisUiThread().capture;
    return IsWindow(c) ? c : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    UiThreadState& thread = ThisUiThread();
    // Remembered before the activation below, which may move the focus; this is the window
    // returned.
    HWND before = IsWindow(thread.focus) ? thread.focus : nullptr;
    if (hwnd) {
        if (!OwnedByThisThread(hwnd))
            return nullptr;
        // A disabled window anywhere up the chain refuses the call and leaves the focus as it is.
        for (WindowObject* w = hwnd; w && !w->isDesktop; w = w->parent)
            if (w->style & WS_DISABLED)
                return nullptr;
        WindowObject* top = TopLevelOf(hwnd);
        if (thread.active != top)
            SetActiveWindow(top);
    }
    // Activating the window may have moved the focus already.
    HWND old = IsWindow(thread.focus) ? thread.focus : nullptr;
    if (old == hwnd)
        return before;
    // Stored before the messages, so handlers asking GetFocus see the new window.
    thread.focus = hwnd;
    if (old)
        SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus or destroyed the window; then it gets no
    // WM_SETFOCUS.
    if (hwnd && thread.focus == hwnd && IsWindow(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    return before;
}

HWND GetFocus()
{
    HWND f = ThisUiThread().focus;
    return IsWindow(f) ? f : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    UiThreadState& thread = ThisUiThread();
    if (hwnd) {
        if (!OwnedByThisThread(hwnd))
            return nullptr;
        hwnd = TopLevelOf(hwnd);
    }
    HWND old = IsWindow(thread.active) ? thread.active : nullptr;
    if (old == hwnd)
        return old;
    // Remembered while the focus is still there, so it can be given back when this window is
    // activated again.
    if (old && WithinWindow(thread.focus, old))
        old->savedFocus = thread.focus;
    thread.active = hwnd;
    // SWP_NOACTIVATE keeps the raise from asking for activation again.
    if (hwnd)
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (old) {
        MarkFrameDirty(old);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, PtrToLParam(hwnd));
        // Skipped when the WM_ACTIVATE handler moved the focus elsewhere or activated another
        // window.
        if (WithinWindow(thread.focus, old) && thread.active == hwnd) {
            HWND lost = thread.focus;
            thread.focus = nullptr;
            if (IsWindow(lost))
                SendMessage(lost, WM_KILLFOCUS, 0, 0);
        }
    }
    // If a handler activated something else meanwhile, that nested call has done the work.
    if (hwnd && thread.active == hwnd) {
        MarkFrameDirty(hwnd);
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, PtrToLParam(old));
    }
    return old;
}

HWND GetActiveWindow()
{
    HWND a = ThisUiThread().active;
    return IsWindow(a) ? a : nullptr;
}

bool SetForegroundWindow(HWND hwnd)
{
    if (!OwnedByThisThread(hwnd))
        return false;
    SetActiveWindow(hwnd);
    return true;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

void ActivateNextAfter(HWND gone)
{
    UiThreadState& thread = ThisUiThread();
    if (IsWindow(thread.active) && thread.active != gone)
        return;
    // The registry is asked first, so the other fields are read just for windows still registered.
    auto usable = [](WindowObject* w) {
        return IsRegisteredWindow(w) && w->life == WindowLife::Alive && w->thread == std::this_thread::get_id()
            && IsVisibleChain(w) && !(w->style & WS_DISABLED);
    };
    WindowObject* next = nullptr;
    // The owner comes first, so closing a dialog leads back to the window behind it; otherwise the
    // first usable top-level window in the list is taken.
    if (gone && usable(gone->owner))
        next = gone->owner;
    if (!next) {
        std::vector<WindowObject*> tops;
        {
            std::lock_guard lock(WindowTreeMutex());
            tops = Desktop()->children;
        }
        for (WindowObject* w : tops)
            if (w != gone && usable(w) && !(w->exStyle & WS_EX_NOACTIVATE)) {
                next = w;
                break;
            }
    }
    // Cleared so that SetActiveWindow sees no old window and sends none a WM_ACTIVATE. With no
    // next window it then returns at once.
    thread.active = nullptr;
    SetActiveWindow(next);
}

// Drops the references without sending messages, so it can run while the window is going away. The
// active window is left to ActivateNextAfter.
void ForgetWindowInThread(HWND hwnd)
{
    UiThreadState& thread = ThisUiThread();
    if (thread.focus == hwnd)
        thread.focus = nullptr;
    if (thread.capture == hwnd)
        thread.capture = nullptr;
    if (thread.releaseCaptureAfter == hwnd)
        thread.releaseCaptureAfter = nullptr;
    if (thread.drag.window == hwnd)
        thread.drag = {};
    if (thread.lastClick.window == hwnd)
        thread.lastClick = {};
    if (thread.peekedInput && thread.peekedInput->hwnd == hwnd)
        thread.peekedInput.reset();
}

std::int16_t GetKeyState(int vk)
{
    std::uint8_t s = ThisUiThread().keys[std::size_t(vk) & 0xFF];
    // A held key with its toggle set, 0x81, gives 0x8001, which is negative as a signed 16-bit
    // value.
    return std::int16_t((s & 0x80 ? 0x8000 : 0) | (s & 0x01));
}

std::int16_t GetAsyncKeyState(int vk)
{
    AsyncState& a = Async();
    std::lock_guard lock(a.mutex);
    return std::int16_t(a.keys[std::size_t(vk) & 0xFF] & 0x80 ? 0x8000 : 0);
}

UINT GetDoubleClickTime()
{
    // In milliseconds. The comparison includes the limit, so presses 500 apart still pair and 501
    // apart do not.
    return 500;
}

} // namespace plat
