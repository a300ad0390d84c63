/*
 * Shows the layer's top-level windows as X windows and feeds X events back to the layer as input.
 * Changes flow out through TopLevelChanged, SurfaceUpdated and CursorChanged, which create, move,
 * stack and paint the X windows from the layer's own state. Events flow in through DeliverInput:
 * it pushes key and mouse input while holding the State mutex, but gathers closes, activations and
 * moves as effects and carries them out after unlocking. State pairs HWNDs with X windows and
 * remembers what was last asked of the server, so that only differences are sent and the server's
 * echoes are recognised. Once the connection is found lost, the X work is skipped and a thread
 * calling DeliverInput is told to quit.
 */
#include "platform/ui/x11_backend.h"

#include "platform/clipboard/clipboard.h"
#include "platform/text/utf_conversion.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_object.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/x11_clipboard.h"
#include "platform/ui/x11_cursor_planes.h"
#include "platform/ui/x11_keys.h"
#include "platform/ui/x11_surface_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <errno.h>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

// Xlib last: its macros clash with names of ours.
#include "platform/ui/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace plat {

namespace {

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask
    | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask;
// X windows are at most this many pixels wide or high.
constexpr int kMaxSide = 32767;
// Moves of ours not yet confirmed by the server, per window.
constexpr std::size_t kMovesRemembered = 64;

// What the server has (or was asked to have) of one top-level window.
struct XTop {
    Window xid = 0;
    bool overrideRedirect = false;
    bool mapped = false;   // asked to be
    bool viewable = false; // the server said so
    bool reparented = false;
    // Doubles as the record of what was last sent: Update compares it with the layer's rectangle
    // to find changes, and HandleConfigure changes it when the window was moved from outside.
    Rect rect;             // screen coordinates
    std::u16string title;
    // Positions sent by Update, oldest first, so that HandleConfigure can tell the server's answer
    // to our move from a move made by the user.
    std::deque<Point> movesInFlight;
    XIC ic = nullptr;
    bool exposed = false;  // to be drawn again whole
};

// Work found while reading events that calls into the window layer. It waits until DeliverInput
// has released the mutex, because a call that came back into the backend would lock that same
// non-recursive mutex again.
struct Effect {
    enum class Kind { Close, Activate, Move } kind;
    HWND hwnd = nullptr;
    Point pt;
};

// The X protocol refuses a zero width or height, and a negative one would turn huge as unsigned.
// So 0 and -5 both become 1, and 40000 becomes 32767.
unsigned Side(int v)
{
    return unsigned(std::clamp(v, 1, kMaxSide));
}

unsigned FontCursorShape(int systemId)
{
    switch (systemId) {
    case IDC_IBEAM:
        return XC_xterm;
    case IDC_WAIT:
    case IDC_APPSTARTING:
        return XC_watch;
    case IDC_CROSS:
        return XC_crosshair;
    case IDC_UPARROW:
        return XC_sb_up_arrow;
    case IDC_SIZEALL:
        return XC_fleur;
    case IDC_NO:
        return XC_X_cursor;
    case IDC_HAND:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

std::string ProgramName()
{
    return program_invocation_short_name ? program_invocation_short_name : "qvro";
}

} // namespace

// The mutex guards the maps and the other changing members. The State methods take no lock
// themselves: the public X11Backend methods lock first and then call them.
struct X11Backend::State {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    X11PixelFormat format;
    GC gc = nullptr;
    XIM im = nullptr;
    ScreenInfo screenInfo;

    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom motifHints = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmWindowType = 0;
    Atom typeNormal = 0;
    Atom typeDialog = 0;

    mutable std::mutex mutex;
    std::unordered_map<HWND, XTop> tops;
    // The reverse of tops, used to find the window an event is for. Ensure and TopLevelDestroyed
    // change both maps together, and Handle relies on that when it calls tops.at.
    std::unordered_map<Window, HWND> byWindow;
    std::vector<HWND> stack; // mapped windows, top first, as last put in order
    // X cursors already made, by handle. They are kept until the State goes, so setting the same
    // cursor again costs no round of creation.
    std::unordered_map<HCURSOR, Cursor> cursors;
    Cursor blankCursor = 0;
    Cursor cursor = 0;       // what every window shows; 0: the server's default
    std::unordered_map<unsigned, UINT> keysDown; // key code -> the virtual key pushed for it
    HWND focused = nullptr;  // the active window last given the X focus
    // Time stamp of the latest key, button or motion event. FocusActiveWindow sends it along,
    // since the server ignores a focus request older than the last focus change.
    Time lastEventTime = CurrentTime;
    // Goes from false to true once and is not reset. From then on Xlib calls on this display are
    // to be avoided.
    bool lost = false;
    // Threads that have had their quit message for the loss, so that a thread gets it once and not
    // at each DeliverInput.
    std::unordered_set<std::thread::id> toldOfLoss;

    std::unique_ptr<X11Clipboard> clipboard;
    bool pushed = false; // input pushed since DeliverInput began

    ~State();

    // The pointer stays good while other windows are added, as unordered_map does not move its
    // elements. It dangles once this window's own entry is erased.
    XTop* Find(HWND hwnd)
    {
        auto it = tops.find(hwnd);
        return it == tops.end() ? nullptr : &it->second;
    }
    XTop* Ensure(HWND hwnd);
    void Update(HWND hwnd, XTop& t);
    void SetManagedHints(HWND hwnd, XTop& t);
    void SetSizeHints(const XTop& t);
    void SetTitle(XTop& t, const std::u16string& title);
    void Restack();
    void Put(HWND hwnd, XTop& t, Rect rect);
    Cursor CursorFor(HCURSOR cursor);
    void Handle(XEvent& e, std::vector<Effect>& effects);
    void HandleKeyPress(XKeyEvent& e, XTop& t);
    void HandleKeyRelease(XKeyEvent& e);
    void ReleaseStaleModifiers(unsigned state);
    void HandleConfigure(const XConfigureEvent& e, HWND hwnd, XTop& t, std::vector<Effect>& effects);
    void FocusActiveWindow();
    void RepaintExposed();
    void NoteLoss();
    void Push(const InputEvent& e)
    {
        PushInput(e);
        pushed = true;
    }
};

// After a loss nothing is given back, since each of these calls would use the dead connection.
// Otherwise input contexts go before their windows and before the input method they came from, and
// the display closes last because all the rest needs it.
X11Backend::State::~State()
{
    if (!display || X11DisplayLost(display))
        return;
    for (auto& [hwnd, t] : tops) {
        if (t.ic)
            XDestroyIC(t.ic);
        XDestroyWindow(display, t.xid);
    }
    for (auto& [handle, c] : cursors)
        XFreeCursor(display, c);
    if (blankCursor)
        XFreeCursor(display, blankCursor);
    if (im)
        XCloseIM(im);
    CloseX11Display(display);
}

// Gives the window's record, making the X window on first use. The new window is not mapped yet
// and has no title; Update does both. Returns null after a loss or when the handle is no window.
XTop* X11Backend::State::Ensure(HWND hwnd)
{
    if (XTop* t = Find(hwnd))
        return t;
    if (lost || !IsWindow(hwnd))
        return nullptr;
    Rect r;
    GetWindowRect(hwnd, &r);
    XTop t;
    t.overrideRedirect = (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    XSetWindowAttributes a {};
    // Without a background the server does not paint over the window before our pixels come. The
    // gravity below keeps the old contents at the top left when the size changes, instead of
    // discarding them.
    a.background_pixmap = None;
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = t.overrideRedirect ? True : False;
    a.event_mask = kWindowEvents;
    a.cursor = cursor;
    unsigned long mask = CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask | (cursor ? CWCursor : 0);
    t.xid = XCreateWindow(display, root, r.left, r.top, Side(r.Width()), Side(r.Height()), 0, depth, InputOutput,
        visual, mask, &a);
    t.rect = r;
    if (im) {
        t.ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, t.xid,
            XNFocusWindow, t.xid, nullptr);
        long filtered = 0;
        // XGetICValues returns null on success. The input method may need events beyond our own
        // mask, and XSelectInput replaces the mask, so both are given together.
        if (t.ic && !XGetICValues(t.ic, XNFilterEvents, &filtered, nullptr))
            XSelectInput(display, t.xid, kWindowEvents | filtered);
    }
    // An override-redirect window is not handled by the window manager, so the hints would have no
    // reader. Update sets them if the window later becomes a managed one.
    if (!t.overrideRedirect)
        SetManagedHints(hwnd, t);
    auto [it, added] = tops.emplace(hwnd, std::move(t));
    byWindow[it->second.xid] = hwnd;
    return &it->second;
}

// Equal minimum and maximum sizes tell the window manager not to offer resizing: a 300 by 200
// window gets 300 by 200 for both. The position flags ask it to keep our place instead of choosing
// one.
void X11Backend::State::SetSizeHints(const XTop& t)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints->x = t.rect.left;
    hints->y = t.rect.top;
    hints->min_width = hints->max_width = int(Side(t.rect.Width()));
    hints->min_height = hints->max_height = int(Side(t.rect.Height()));
    XSetWMNormalHints(display, t.xid, hints);
    XFree(hints);
}

void X11Backend::State::SetManagedHints(HWND hwnd, XTop& t)
{
    SetSizeHints(t);
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, t.xid, hints);
        XFree(hints);
    }
    std::string name = ProgramName();
    XClassHint classHint { name.data(), name.data() };
    XSetClassHint(display, t.xid, &classHint);
    XSetWMProtocols(display, t.xid, &wmDeleteWindow, 1);
    // Decorations off: the layer draws the frame and caption.
    long motif[5] = { 2 /* decorations given */, 0, 0, 0, 0 };
    // Xlib takes format 32 data as an array of long, even where long has 64 bits. That is why
    // motif is declared long and why the count is 5 items, not bytes.
    XChangeProperty(display, t.xid, motifHints, motifHints, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(motif), 5);
    // An owner counts only if it already has an X window here. Without one there is no window to
    // be transient for, and the type stays normal.
    HWND owner = GetWindow(hwnd, GW_OWNER);
    XTop* ownerTop = owner ? Find(owner) : nullptr;
    if (ownerTop)
        XSetTransientForHint(display, t.xid, ownerTop->xid);
    Atom type = ownerTop ? typeDialog : typeNormal;
    XChangeProperty(display, t.xid, netWmWindowType, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Backend::State::SetTitle(XTop& t, const std::u16string& title)
{
    // Kept so that Update can compare it with the layer's text and send the title only when it
    // differs.
    t.title = title;
    std::string utf8 = Utf16ToUtf8(title);
    auto bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    XChangeProperty(display, t.xid, netWmName, utf8String, 8, PropModeReplace, bytes, int(utf8.size()));
    // The older name property gets the same text, for window managers that do not read
    // _NET_WM_NAME.
    XChangeProperty(display, t.xid, XA_WM_NAME, utf8String, 8, PropModeReplace, bytes, int(utf8.size()));
}

// Brings the X window in line with the layer's window: attributes and title first, then place and
// size, and mapping last, so that the window appears already in its final form.
void X11Backend::State::Update(HWND hwnd, XTop& t)
{
    if (!IsWindow(hwnd))
        return;
    Rect r;
    GetWindowRect(hwnd, &r);
    // An empty window counts as hidden. Side would otherwise make it one pixel wide or high, and
    // that pixel would show on screen.
    bool show = IsWindowVisible(hwnd) && !IsIconic(hwnd) && r.Width() > 0 && r.Height() > 0;
    bool wantOverride = (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    if (wantOverride != t.overrideRedirect) {
        // Takes effect the next time the window is mapped.
        XSetWindowAttributes a {};
        a.override_redirect = wantOverride ? True : False;
        XChangeWindowAttributes(display, t.xid, CWOverrideRedirect, &a);
        t.overrideRedirect = wantOverride;
        if (!wantOverride)
            SetManagedHints(hwnd, t);
    }
    if (hwnd->text != t.title)
        SetTitle(t, hwnd->text);
    // An empty rectangle is neither sent nor stored, so t.rect keeps the last real size while the
    // window is hidden by the test above.
    if (r != t.rect && r.Width() > 0 && r.Height() > 0) {
        bool sized = r.Width() != t.rect.Width() || r.Height() != t.rect.Height();
        t.rect = r;
        // The hints pin the size, so they must name the new one before the resize is asked for, or
        // a window manager could hold the window to the old size.
        if (sized && !t.overrideRedirect)
            SetSizeHints(t);
        XMoveResizeWindow(display, t.xid, r.left, r.top, Side(r.Width()), Side(r.Height()));
        // Noted for HandleConfigure, which waits for this position to come back. The list is
        // bounded, dropping the oldest, in case some notices never arrive.
        t.movesInFlight.push_back({ r.left, r.top });
        if (t.movesInFlight.size() > kMovesRemembered)
            t.movesInFlight.pop_front();
    }
    if (show && !t.mapped) {
        XMapWindow(display, t.xid);
        t.mapped = true;
    } else if (!show && t.mapped) {
        // Withdrawing also sends the root window the notice that window managers expect when a
        // managed window goes away. An override-redirect window has no manager to tell, so a plain
        // unmap will do.
        if (t.overrideRedirect)
            XUnmapWindow(display, t.xid);
        else
            XWithdrawWindow(display, t.xid, screen);
        t.mapped = false;
        t.viewable = false;
        // Forgetting the focus lets FocusActiveWindow give it again when this window is shown and
        // active once more.
        if (focused == hwnd)
            focused = nullptr;
    }
}

// Puts the mapped X windows in the layer's order with as few raises as the common lower part
// allows. With stack B A C D and new order A B C D, C and D match from the bottom, so same is 2; B
// is raised, then A, which leaves A on top. A new window on top of an unchanged stack costs a
// single raise.
void X11Backend::State::Restack()
{
    std::vector<HWND> order;
    EnumWindows([&](HWND w) {
        if (XTop* t = Find(w); t && t->mapped)
            order.push_back(w);
        return true;
    });
    if (order == stack)
        return;
    // The windows below the last change keep their order; raising the rest
    // from the bottom up puts them above in the layer's order (raising
    // works through a window manager too, where restacking siblings may not).
    std::size_t same = 0;
    while (same < order.size() && same < stack.size()
        && order[order.size() - 1 - same] == stack[stack.size() - 1 - same])
        ++same;
    for (std::size_t i = order.size() - same; i-- > 0;)
        XRaiseWindow(display, Find(order[i])->xid);
    stack = std::move(order);
}

// Copies part of the layer's surface to the X window; rect is relative to the window. Nothing is
// drawn while the window is unmapped: the server sends an Expose when it appears, and
// RepaintExposed then draws it whole.
void X11Backend::State::Put(HWND hwnd, XTop& t, Rect rect)
{
    Bitmap surface = TopLevelSurface(hwnd);
    if (!surface || !t.mapped)
        return;
    const BitmapSurface& s = *surface.Surface();
    // Surface and X window can differ in size for a moment, so the area is cut to both. This keeps
    // the copy from reading pixels beyond the surface.
    rect = rect.Intersect(s.Bounds()).Intersect({ 0, 0, t.rect.Width(), t.rect.Height() });
    if (rect.IsEmpty())
        return;
    X11SurfaceImage pixels = SurfaceImageFor(s, rect, format);
    // Xlib only reads the pixels (it swaps bytes in a buffer of its own).
    char* data = const_cast<char*>(reinterpret_cast<const char*>(pixels.data));
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, data,
        unsigned(pixels.width), unsigned(pixels.height), 32, pixels.bytesPerRow);
    if (!image)
        return;
    image->byte_order = LSBFirst; // our words are little-endian whatever the server's order
    // pixels.x and pixels.y say where the area begins inside the image data, while rect gives its
    // place in the window.
    XPutImage(display, t.xid, gc, image, pixels.x, pixels.y, rect.left, rect.top, unsigned(rect.Width()),
        unsigned(rect.Height()));
    image->data = nullptr; // the pixels belong to the surface or to pixels
    XDestroyImage(image);
}

// Translates a handle to an X cursor and keeps the result. A null handle means no visible pointer,
// which X can only express as a cursor with nothing in its mask.
Cursor X11Backend::State::CursorFor(HCURSOR handle)
{
    if (!handle) {
        if (!blankCursor) {
            // One zero byte serves as a 1 by 1 bitmap for both shape and mask. With no mask bit
            // set, no pixel is drawn and the colours do not matter.
            char none = 0;
            Pixmap empty = XCreateBitmapFromData(display, root, &none, 1, 1);
            XColor black {};
            blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
            XFreePixmap(display, empty);
        }
        return blankCursor;
    }
    if (auto it = cursors.find(handle); it != cursors.end())
        return it->second;
    Cursor made = 0;
    // A handle with a systemId takes a shape from the X cursor font. Others are built from their
    // own planes, and fall back to the font as well if no planes can be made.
    std::optional<X11CursorPlanes> planes = handle->systemId ? std::nullopt : CursorPlanesFor(*handle);
    if (planes) {
        Pixmap source = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(planes->source.data()),
            unsigned(planes->width), unsigned(planes->height));
        Pixmap mask = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(planes->mask.data()),
            unsigned(planes->width), unsigned(planes->height));
        XColor white {};
        // Set bits in the source plane show white and clear ones black, in both cases only where
        // the mask is set.
        white.red = white.green = white.blue = 0xFFFF;
        XColor black {};
        made = XCreatePixmapCursor(display, source, mask, &white, &black, unsigned(planes->hotSpot.x),
            unsigned(planes->hotSpot.y));
        // The server keeps what the cursor needs, so the pixmaps can go as soon as it is made.
        XFreePixmap(display, source);
        XFreePixmap(display, mask);
    } else {
        made = XCreateFontCursor(display, FontCursorShape(handle->systemId));
    }
    cursors[handle] = made;
    return made;
}

// Example: Shift goes down here and is let go in another program. The next event's state lacks
// ShiftMask while GetAsyncKeyState still reports 0x10 down, so a KeyUp for 0x10 is pushed before
// that event is handled.
void X11Backend::State::ReleaseStaleModifiers(unsigned state)
{
    // A modifier let go while another program had the keyboard is still
    // down for the layer; the state of the next event tells.
    static constexpr std::pair<unsigned, UINT> kModifiers[] = { { ShiftMask, 0x10 }, { ControlMask, 0x11 },
        { Mod1Mask, 0x12 } };
    for (auto [mask, vk] : kModifiers) {
        if ((state & mask) || !(GetAsyncKeyState(int(vk)) & 0x8000))
            continue;
        InputEvent e;
        e.kind = InputKind::KeyUp;
        e.vk = vk;
        Push(e);
        // Forgets the key as well, so that a release arriving later finds no entry in
        // HandleKeyRelease and does not push a second KeyUp.
        std::erase_if(keysDown, [vk](const auto& entry) { return entry.second == vk; });
    }
}

// Gathers the modifiers, keysym and text of a press, lets InputForKeyPress decide what they mean,
// and pushes at most one KeyDown followed by the characters. Stale modifiers are released first so
// that this key is not taken as combined with them.
void X11Backend::State::HandleKeyPress(XKeyEvent& e, XTop& t)
{
    ReleaseStaleModifiers(e.state);
    X11KeyPress press;
    press.shift = e.state & ShiftMask;
    press.ctrl = e.state & ControlMask;
    press.alt = e.state & Mod1Mask;
    press.capsLock = e.state & LockMask;
    // Index 0 gives the key's symbol without Shift, so the key can be recognised whatever
    // modifiers are held.
    press.baseKeysym = XLookupKeysym(&e, 0);
    KeySym keysym = NoSymbol;
    if (t.ic) {
        std::string text(64, '\0');
        int status = 0;
        int length = Xutf8LookupString(t.ic, &e, text.data(), int(text.size()), &keysym, &status);
        // On overflow nothing was converted and length holds the bytes needed. A text of 100 bytes
        // makes the buffer 101 and the lookup is done again.
        if (status == XBufferOverflow) {
            text.resize(std::size_t(length) + 1);
            length = Xutf8LookupString(t.ic, &e, text.data(), int(text.size()), &keysym, &status);
        }
        if (status == XLookupChars || status == XLookupBoth)
            press.text = Utf8ToUtf16(std::string_view(text.data(), std::size_t(std::max(length, 0))));
        // The keysym is only set for these two statuses. In the others the variable must not be
        // trusted, for instance when an input method commits text that belongs to no single key.
        if (status != XLookupKeySym && status != XLookupBoth)
            keysym = NoSymbol;
    } else {
        char bytes[16];
        XLookupString(&e, bytes, sizeof bytes, &keysym, nullptr);
        // Without an input context the text is derived from the keysym; the bytes XLookupString
        // wrote are not used.
        press.text = TextForKeysym(keysym);
    }
    press.keysym = keysym;
    X11KeyInput input = InputForKeyPress(press);
    Point pt { e.x_root, e.y_root };
    if (input.keyDown) {
        InputEvent down;
        down.kind = InputKind::KeyDown;
        down.vk = input.vk;
        down.pt = pt;
        Push(down);
        // The release must name the same virtual key as the press, even if the modifiers have
        // changed between them, so it is remembered by key code. A repeat just writes the entry
        // again.
        keysDown[e.keycode] = input.vk;
    }
    for (char16_t c : input.chars) {
        InputEvent ch;
        ch.kind = InputKind::Char;
        ch.ch = c;
        ch.pt = pt;
        Push(ch);
    }
}

// Only a key whose KeyDown was pushed gets a KeyUp. A release is dropped if the key went down in
// another program or was already let go by ReleaseStaleModifiers.
void X11Backend::State::HandleKeyRelease(XKeyEvent& e)
{
    auto it = keysDown.find(e.keycode);
    if (it == keysDown.end())
        return;
    InputEvent up;
    up.kind = InputKind::KeyUp;
    up.vk = it->second;
    up.pt = { e.x_root, e.y_root };
    keysDown.erase(it);
    Push(up);
}

// Sorts the server's position notices into echoes of our own moves and moves made from outside;
// only the latter reach the layer. The size in the notice is not used.
void X11Backend::State::HandleConfigure(const XConfigureEvent& e, HWND hwnd, XTop& t, std::vector<Effect>& effects)
{
    // Only a window that is not inside a window manager's frame, or the
    // manager's own (synthetic) notice, gives screen coordinates.
    if (!e.send_event && t.reparented)
        return;
    Point at { e.x, e.y };
    auto mine = std::find(t.movesInFlight.begin(), t.movesInFlight.end(), at);
    if (mine != t.movesInFlight.end()) {
        // A match also settles the moves before it, as the server answers in order. With (10,10),
        // (20,20) and (30,30) in flight, a notice of (20,20) removes the first two and leaves
        // (30,30) awaited.
        t.movesInFlight.erase(t.movesInFlight.begin(), mine + 1);
        return;
    }
    if (!t.movesInFlight.empty())
        return; // a move of ours is still on its way; its notice says where the window ends
    if (at.x == t.rect.left && at.y == t.rect.top)
        return;
    // Changed before the effect runs, so that when the layer's move comes back through
    // TopLevelChanged, Update finds no difference and sends no move in return.
    t.rect = { at.x, at.y, at.x + t.rect.Width(), at.y + t.rect.Height() };
    effects.push_back({ Effect::Kind::Move, hwnd, at });
}

// Acts on one event: input is pushed at once, window records are updated, and what needs the
// window layer goes into effects. The caller holds the mutex.
void X11Backend::State::Handle(XEvent& e, std::vector<Effect>& effects)
{
    if (e.type == MappingNotify) {
        XRefreshKeyboardMapping(&e.xmapping);
        return;
    }
    auto found = byWindow.find(e.xany.window);
    // Events can still arrive for a window already destroyed and forgotten here; they are dropped.
    if (found == byWindow.end())
        return;
    HWND hwnd = found->second;
    XTop& t = tops.at(hwnd);
    switch (e.type) {
    case Expose:
        t.exposed = true; // drawn again whole once the waiting events are read
        break;
    case ConfigureNotify:
        HandleConfigure(e.xconfigure, hwnd, t, effects);
        break;
    case ReparentNotify:
        // A parent other than the root means a window manager's frame. Coordinates in the server's
        // own notices are then relative to that frame, which HandleConfigure must know.
        t.reparented = e.xreparent.parent != root;
        break;
    case MapNotify:
        t.viewable = true;
        break;
    case UnmapNotify:
        t.viewable = false;
        break;
    case ClientMessage:
        if (e.xclient.message_type == wmProtocols && e.xclient.format == 32
            && Atom(e.xclient.data.l[0]) == wmDeleteWindow)
            effects.push_back({ Effect::Kind::Close, hwnd, {} });
        break;
    case FocusIn:
        if (t.ic)
            XSetICFocus(t.ic);
        // Focus changes caused by a keyboard grab starting or ending, or merely by where the
        // pointer rests, are no activation by the user.
        if (!t.overrideRedirect && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab
            && e.xfocus.detail != NotifyPointer) {
            // Records where the X focus really is. If the activation is then refused, as for a
            // disabled window, the active window differs from this one and FocusActiveWindow can
            // take the focus back at the next DeliverInput.
            focused = hwnd;
            effects.push_back({ Effect::Kind::Activate, hwnd, {} });
        }
        break;
    case FocusOut:
        if (t.ic)
            XUnsetICFocus(t.ic);
        break;
    case ButtonPress:
    case ButtonRelease: {
        lastEventTime = e.xbutton.time;
        if (e.xbutton.button < Button1 || e.xbutton.button > Button3)
            break; // the wheel and extra buttons have no messages here
        ReleaseStaleModifiers(e.xbutton.state);
        InputEvent in;
        in.kind = e.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp;
        in.pt = { e.xbutton.x_root, e.xbutton.y_root };
        in.button = e.xbutton.button == Button1 ? MouseButton::Left
            : e.xbutton.button == Button2       ? MouseButton::Middle
                                                : MouseButton::Right;
        Push(in);
        break;
    }
    case MotionNotify: {
        lastEventTime = e.xmotion.time;
        // Only the last of a run of motions counts.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            // An event is known to be queued, so the peek does not block. This motion is skipped
            // if the very next event is a motion in the same window; anything between them, such
            // as a button press, keeps it, so the press still follows the right position.
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type == MotionNotify && next.xmotion.window == e.xmotion.window)
                break;
        }
        InputEvent in;
        in.kind = InputKind::MouseMove;
        in.pt = { e.xmotion.x_root, e.xmotion.y_root };
        Push(in);
        break;
    }
    // Crossing a window's edge counts as a mouse move, so the layer learns the pointer's position
    // even when no motion event comes with it.
    case EnterNotify:
    case LeaveNotify: {
        InputEvent in;
        in.kind = InputKind::MouseMove;
        in.pt = { e.xcrossing.x_root, e.xcrossing.y_root };
        Push(in);
        break;
    }
    case KeyPress:
        lastEventTime = e.xkey.time;
        HandleKeyPress(e.xkey, t);
        break;
    case KeyRelease:
        lastEventTime = e.xkey.time;
        HandleKeyRelease(e.xkey);
        break;
    default:
        break;
    }
}

// Passes the layer's choice of active window on to X. An early return leaves focused as it was, so
// the next DeliverInput tries again. The window must be viewable, because X answers a focus
// request for any other with an error.
void X11Backend::State::FocusActiveWindow()
{
    HWND active = GetActiveWindow();
    if (!active || active == focused)
        return;
    XTop* t = Find(active);
    if (!t || t->overrideRedirect || !t->viewable)
        return; // again once the server has mapped it
    XSetInputFocus(display, t->xid, RevertToParent, lastEventTime);
    focused = active;
}

// Several Expose events for one window end in a single full draw, as this runs after the event
// loop. Windows of other threads keep their mark until their own thread gets here.
void X11Backend::State::RepaintExposed()
{
    for (auto& [hwnd, t] : tops) {
        if (!t.exposed || !OwnedByThisThread(hwnd))
            continue;
        Put(hwnd, t, { 0, 0, t.rect.Width(), t.rect.Height() });
        t.exposed = false;
    }
}

X11Backend::X11Backend(std::unique_ptr<State> state)
    : m(std::move(state))
{
}

// The clipboard code is told to let go before the object it points to is destroyed. The State
// destructor then frees the windows and closes the display.
X11Backend::~X11Backend()
{
    if (m->clipboard) {
        SetClipboardBackend(nullptr);
        m->clipboard.reset();
    }
}

// Connects and prepares all that the windows share; no window is made yet. Returns null with a
// message in error if the display cannot be opened or its pixel format is unsupported, and on that
// second path the State destructor closes the display again.
std::shared_ptr<X11Backend> X11Backend::Open(const std::string& displayName, std::string* error)
{
    auto s = std::make_unique<State>();
    s->display = OpenX11Display(displayName, error);
    if (!s->display)
        return nullptr;
    Display* d = s->display;
    s->screen = DefaultScreen(d);
    s->root = RootWindow(d, s->screen);
    s->visual = DefaultVisual(d, s->screen);
    s->depth = DefaultDepth(d, s->screen);
    int bitsPerPixel = 0;
    int formats = 0;
    // The bits a pixel takes up in an image can exceed the depth: depth 24 is commonly stored in
    // 32 bits. The server's list tells which applies.
    if (XPixmapFormatValues* list = XListPixmapFormats(d, &formats)) {
        for (int i = 0; i < formats; ++i)
            if (list[i].depth == s->depth)
                bitsPerPixel = list[i].bits_per_pixel;
        XFree(list);
    }
    std::optional<X11PixelFormat> format = PixelFormatFor(s->visual->c_class == TrueColor
            || s->visual->c_class == DirectColor,
        s->depth, bitsPerPixel, s->visual->red_mask, s->visual->green_mask, s->visual->blue_mask);
    if (!format) {
        if (error)
            *error = "the X display's default visual is not a true-colour visual of 15 to 32 bits";
        return nullptr;
    }
    s->format = *format;
    s->screenInfo = { DisplayWidth(d, s->screen), DisplayHeight(d, s->screen), bitsPerPixel, 96 };
    s->gc = DefaultGC(d, s->screen); // the display's own: nothing of ours to free, even after a loss
    s->wmProtocols = InternX11Atom(d, "WM_PROTOCOLS");
    s->wmDeleteWindow = InternX11Atom(d, "WM_DELETE_WINDOW");
    s->motifHints = InternX11Atom(d, "_MOTIF_WM_HINTS");
    s->netWmName = InternX11Atom(d, "_NET_WM_NAME");
    s->utf8String = InternX11Atom(d, "UTF8_STRING");
    s->netWmWindowType = InternX11Atom(d, "_NET_WM_WINDOW_TYPE");
    s->typeNormal = InternX11Atom(d, "_NET_WM_WINDOW_TYPE_NORMAL");
    s->typeDialog = InternX11Atom(d, "_NET_WM_WINDOW_TYPE_DIALOG");
    // Held keys repeat as presses alone, so a repeat shows as a key-down
    // of a key already down, as on the platform.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);
    // The input method of $XMODIFIERS, else Xlib's own (compose sequences).
    XSetLocaleModifiers("");
    s->im = XOpenIM(d, nullptr, nullptr, nullptr);
    if (!s->im) {
        XSetLocaleModifiers("@im=none");
        s->im = XOpenIM(d, nullptr, nullptr, nullptr);
    }
    if (s->im) {
        XIMStyles* styles = nullptr;
        bool plain = false;
        // XGetIMValues returns null on success. The only style asked for is the one where the
        // input method draws nothing in our windows, the same that Ensure requests for its
        // contexts.
        if (!XGetIMValues(s->im, XNQueryInputStyle, &styles, nullptr) && styles) {
            for (unsigned i = 0; i < styles->count_styles; ++i)
                plain |= styles->supported_styles[i] == (XIMPreeditNothing | XIMStatusNothing);
            XFree(styles);
        }
        // Without that style the input method is given up. Ensure then makes no contexts and
        // HandleKeyPress takes its path through plain keysyms.
        if (!plain) {
            XCloseIM(s->im);
            s->im = nullptr;
        }
    }
    std::string clipboardError;
    // A missing clipboard does not stop the backend from opening; it is reported and the windows
    // work without it.
    s->clipboard = X11Clipboard::Open(displayName, &clipboardError);
    if (s->clipboard)
        SetClipboardBackend(s->clipboard.get());
    else
        std::fprintf(stderr, "X11: no clipboard: %s\n", clipboardError.c_str());
    XFlush(d);
    return std::make_shared<X11Backend>(std::move(s));
}

// Needs no lock, as the value is set in Open and not changed afterwards.
ScreenInfo X11Backend::Screen() const
{
    return m->screenInfo;
}

void X11Backend::State::NoteLoss()
{
    if (!lost && X11DisplayLost(display))
        lost = true;
}

// Runs one round of input for the calling thread and returns true if anything came of it: input
// pushed, an effect carried out or a quit posted. Focus is settled first, events are read next,
// and exposed windows are drawn last.
bool X11Backend::DeliverInput(bool)
{
    std::vector<Effect> effects;
    bool quit = false;
    bool pushed = false;
    {
        std::lock_guard lock(m->mutex);
        m->pushed = false;
        m->NoteLoss();
        if (m->lost) {
            // The insertion succeeds only the first time for a thread, so each thread calling here
            // posts a single quit message.
            quit = m->toldOfLoss.insert(std::this_thread::get_id()).second;
        } else {
            m->FocusActiveWindow();
            while (!m->lost && XPending(m->display) > 0) {
                XEvent e;
                XNextEvent(m->display, &e);
                // A true result means the input method has taken the event for itself, for example
                // a key in the middle of a compose sequence. Handling it too would type the key
                // twice.
                if (XFilterEvent(&e, None))
                    continue;
                m->Handle(e, effects);
                // Handling an event can itself run into the loss of the connection, so the flag is
                // renewed before the loop touches the display again.
                m->NoteLoss();
                // A button or key changes what GetAsyncKeyState tells; the
                // layer takes its message before the next one comes in, as
                // if it came in its own time (a caption drag starts only
                // while the button is still down). The rest waits in Xlib's
                // queue, which WakeDeadline keeps the thread from sleeping on.
                if (e.type == ButtonPress || e.type == ButtonRelease || e.type == KeyPress || e.type == KeyRelease)
                    break;
            }
            if (!m->lost) {
                m->RepaintExposed();
                XFlush(m->display);
            }
        }
        pushed = m->pushed;
    }
    // The mutex is free from here on, so these calls may lead back into the backend.
    for (const Effect& effect : effects) {
        switch (effect.kind) {
        case Effect::Kind::Close:
            // A disabled window, such as the owner of a modal dialog, ignores the close button of
            // the window manager.
            if (IsWindowEnabled(effect.hwnd))
                PostMessage(effect.hwnd, WM_CLOSE, 0, 0);
            break;
        case Effect::Kind::Activate:
            if (OwnedByThisThread(effect.hwnd) && IsWindowEnabled(effect.hwnd) && GetActiveWindow() != effect.hwnd)
                SetActiveWindow(effect.hwnd);
            break;
        case Effect::Kind::Move:
            if (OwnedByThisThread(effect.hwnd))
                SetWindowPos(effect.hwnd, nullptr, effect.pt.x, effect.pt.y, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
    }
    if (quit)
        PostQuitMessage(1);
    return pushed || quit || !effects.empty();
}

// After a loss there is no descriptor worth waiting on, so the list is empty.
std::vector<int> X11Backend::WaitDescriptors() const
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    if (m->lost)
        return {};
    return { ConnectionNumber(m->display) };
}

// A deadline of now keeps the thread from sleeping, either because events already sit in Xlib's
// queue or because the loss still has to be reported. With neither, there is no deadline and the
// descriptor alone wakes the thread.
std::optional<std::int64_t> X11Backend::WakeDeadline() const
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    // Events Xlib read while sending leave nothing on the descriptor.
    if (m->lost || XEventsQueued(m->display, QueuedAlready) > 0)
        return UiSteadyNowMs();
    return std::nullopt;
}

void X11Backend::TopLevelChanged(HWND window)
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    if (m->lost)
        return;
    XTop* t = m->Ensure(window);
    if (!t)
        return;
    m->Update(window, *t);
    // Comes after Update, since Restack only counts windows that are marked as mapped.
    m->Restack();
    XFlush(m->display);
}

// After a loss only the records are cleared, as the X window went with the connection.
void X11Backend::TopLevelDestroyed(HWND window)
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    XTop* t = m->Find(window);
    if (!t)
        return;
    if (!m->lost) {
        if (t->ic)
            XDestroyIC(t->ic);
        XDestroyWindow(m->display, t->xid);
        XFlush(m->display);
    }
    // t points into tops, so its xid must be read before that entry is erased.
    m->byWindow.erase(t->xid);
    m->tops.erase(window);
    // Keeps the remembered order equal to what is left on screen: A B C without B is A C, and the
    // next Restack finds nothing to raise.
    std::erase(m->stack, window);
    if (m->focused == window)
        m->focused = nullptr;
}

void X11Backend::SurfaceUpdated(HWND window, const Rect& rect)
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    if (m->lost)
        return;
    XTop* t = m->Find(window);
    if (!t) {
        // A window made before the backend came: it joins now.
        t = m->Ensure(window);
        if (!t)
            return;
        m->Update(window, *t);
        m->Restack();
    }
    m->Put(window, *t, rect);
}

void X11Backend::CursorChanged(HCURSOR cursor)
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    if (m->lost)
        return;
    Cursor c = m->CursorFor(cursor);
    if (c == m->cursor)
        return;
    // Stored so that Ensure gives windows made later the same cursor; those already there are
    // changed one by one below.
    m->cursor = c;
    for (auto& [hwnd, t] : m->tops)
        XDefineCursor(m->display, t.xid, c);
    XFlush(m->display);
}

// Gives 0 for a window that has no X window here.
unsigned long X11Backend::WindowOf(HWND window) const
{
    std::lock_guard lock(m->mutex);
    auto it = m->tops.find(window);
    return it == m->tops.end() ? 0 : it->second.xid;
}

// Waits until the server has worked through all requests sent so far. False keeps the events that
// arrive meanwhile in the queue for DeliverInput.
void X11Backend::Sync()
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    if (!m->lost)
        XSync(m->display, False);
}

bool X11Backend::ConnectionLost() const
{
    std::lock_guard lock(m->mutex);
    m->NoteLoss();
    return m->lost;
}

// The backend keeps ownership, so the pointer is good only as long as the backend lives. It is
// null when Open could not get a clipboard.
X11Clipboard* X11Backend::Clipboard() const
{
    return m->clipboard.get();
}

} // namespace plat
