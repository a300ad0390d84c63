// Inside the windowing layer: what a window handle points at, the window
// classes and the state each user-interface thread keeps. Not for use
// outside platform/ui; everything here is reached through the public calls.
//
// Lifetime: a WindowObject is never freed while the process runs. When the
// window is destroyed its heavy parts (surface, objects, text) are released
// and the husk stays marked dead, so a stale handle (a posted message, a
// remembered HWND) is never a dangling pointer and every call refuses it.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/window_class.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace plat {

class CWnd;
class ControlSite;
class MessageQueue;

struct WindowClassEntry {
    WNDCLASS info;
    WindowImplementationFactory factory;
    int windowCount = 0;
};

// What the dialog manager keeps for a dialog window.
struct DialogState {
    Font font;
    Size baseUnits { 8, 16 };
    int defaultId = 1; // IDOK until DM_SETDEFID
    std::vector<std::shared_ptr<ControlSite>> sites; // the template's hosted controls
};

enum class WindowLife { Alive, Destroying, Dead };

struct WindowObject {
    std::shared_ptr<WindowClassEntry> windowClass;
    std::shared_ptr<MessageQueue> queue;
    std::thread::id thread;
    WindowLife life = WindowLife::Alive;
    bool isDesktop = false;

    WindowObject* parent = nullptr;          // the desktop for top-level windows
    WindowObject* owner = nullptr;           // top-level windows only
    std::vector<WindowObject*> children;     // top of the z-order first

    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    LONG_PTR userData = 0;
    std::u16string text;
    Font font;
    std::array<LPARAM, 2> icons {};

    Rect rect;                 // in the parent's client coordinates (screen for top-level windows)
    bool minimized = false;
    bool maximized = false;
    Rect restoreRect;

    WNDPROC proc = nullptr;
    CWnd* attached = nullptr;                 // the C++ object that subclassed the window
    std::unique_ptr<CWnd> implementation;     // the class's own object (implemented classes)
    std::unique_ptr<CWnd> handleWrapper;      // what CWnd::FromHandle hands out otherwise

    Rect update;               // client coordinates; empty when valid
    bool eraseNeeded = false;
    bool frameNeeded = false;
    Bitmap surface;            // top-level windows: what the window and its children draw on
    Rect presentPending;       // surface coordinates not yet handed to the backend

    HWND savedFocus = nullptr; // top-level windows: the focus when last deactivated
    std::unique_ptr<DialogState> dialog;
    ControlSite* site = nullptr;             // set on a hosted control's window
    std::vector<ControlSite*> hostedSites;   // sites whose controls are children of this window
};

inline bool IsLive(const WindowObject* w)
{
    return w && w->life != WindowLife::Dead && !w->isDesktop;
}

// Every live window (and the desktop) is known here; these take the
// layer's registry lock.
bool IsRegisteredWindow(HWND hwnd);
WindowObject* Desktop();

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    unsigned elapse = 0;
    std::int64_t due = 0;
    TIMERPROC proc = nullptr;
};

// What one user-interface thread keeps: its queue, focus, activation,
// capture, the key state as of the last message taken, timers, and the
// state of a caption drag.
struct UiThreadState {
    std::shared_ptr<MessageQueue> queue;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    std::array<std::uint8_t, 256> keys {}; // 0x80 down, 0x01 toggled
    struct Click {
        HWND window = nullptr;
        UINT message = 0;
        DWORD time = 0;
        Point pt;
    } lastClick;
    struct CaptionDrag {
        HWND window = nullptr;
        Point start;
        Rect startRect;
    } drag;
    HWND releaseCaptureAfter = nullptr;
    CWnd* pendingAttach = nullptr;
    std::optional<MSG> peekedInput;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 1;
    std::unordered_set<WindowObject*> needsPaint; // invalid client or frame to draw
};

UiThreadState& ThisUiThread();
// The state of the thread that owns the window, when that is this thread.
bool OwnedByThisThread(HWND hwnd);

// Non-client geometry of a window of these styles, in pixels.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int caption = 0; // part of top
    int frame = 0;   // the outer frame, part of every side
};
FrameInsets FrameInsetsFor(DWORD style, DWORD exStyle);

// Geometry helpers on live windows.
Rect WindowRectInParent(const WindowObject* w);
Rect ClientRectInWindow(const WindowObject* w); // the client area relative to the window's top-left
inline Rect ClientBounds(const WindowObject* w)  // (0, 0, client width, client height)
{
    Rect c = ClientRectInWindow(w);
    return { 0, 0, c.Width(), c.Height() };
}
Point ClientOriginOnScreen(const WindowObject* w);
Point WindowOriginOnScreen(const WindowObject* w);
WindowObject* TopLevelOf(WindowObject* w);       // the window itself for a top-level window
Point OriginOnSurface(const WindowObject* w);     // the window's top-left on its top-level surface
bool IsVisibleChain(const WindowObject* w);       // visible, and every ancestor too; not minimized
// The part of the window's client area that shows, in surface coordinates.
Rect VisibleClientOnSurface(const WindowObject* w);
Rect VisibleWindowOnSurface(const WindowObject* w);

// Painting state changes that keep the thread's paint count right.
void MarkInvalid(WindowObject* w, const Rect& clientRect, bool erase);
void MarkValid(WindowObject* w);
void MarkFrameDirty(WindowObject* w);
void InvalidateAfter(WindowObject* w, const Rect& surfaceRect);
void InvalidateExposedInParent(WindowObject* w, const Rect& rectInParent);
void ForgetPaint(WindowObject* w);
void MarkPresent(WindowObject* top, const Rect& surfaceRect);
Bitmap EnsureSurface(WindowObject* top);

// The window tree's side of input and destruction.
void ForgetWindowInThread(HWND hwnd);   // focus, capture, drag, double-click state
void KillTimersOf(HWND hwnd);
// After the active window went away or hid: activate its owner or another.
void ActivateNextAfter(HWND gone);
// The default handling of a press on a caption: the window follows the
// pointer until the left button is released (input.cpp).
void StartCaptionDrag(WindowObject* w, Point screen);

// Control sites (control_site.cpp).
void CloseHostedSites(WindowObject* w);
// True when the move was handed to the window's site (which moves the
// window itself through SetObjectRects).
bool MoveThroughSite(WindowObject* w, const Rect& rectInParent);

// C++ objects of windows (cwnd.cpp).
void AttachImplementationObject(WindowObject* w, std::unique_ptr<CWnd> implementation);
void AttachCreatingWnd(WindowObject* w, CWnd* wnd);
void ReleaseWindowObjects(WindowObject* w);

// The backend's view (backend.cpp).
void NotifyTopLevelChanged(WindowObject* w);
void NotifyTopLevelDestroyed(WindowObject* w);

} // namespace plat
