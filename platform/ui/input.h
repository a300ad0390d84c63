// Mouse and keyboard: input events as a backend (or a test) delivers them,
// capture, focus, activation and key state.
//
// A backend pushes raw events with PushInput from any thread. The pointer
// position and GetAsyncKeyState change at once; the event becomes a message
// when the user-interface thread takes it from its queue (after the posted
// messages): mouse events go to the capture window, else to the window
// under the pointer (WM_NCHITTEST decides; HTTRANSPARENT passes the event to
// what lies below, a disabled child passes it to its parent; a disabled
// top-level window drops it while it owns a visible enabled window, as the
// owner of a modal dialog does, and lets it through to what lies below
// otherwise, as a tooltip does), after WM_SETCURSOR; a second press within the
// double-click time and distance on a window whose class has CS_DBLCLKS is a
// double click. Key events go to the focus window, else to the active one,
// as WM_SYSKEYDOWN/UP while Alt is held. GetKeyState tells the state as of
// the last message taken.
//
// A button released over another window than the capture window releases
// the capture once that button-up has been handled (so a control that
// captured the mouse on a press never keeps it after the release outside).
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

enum class InputKind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Char };
enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    Point pt;                              // screen coordinates (mouse events)
    MouseButton button = MouseButton::Left;
    UINT vk = 0;                           // key events
    char16_t ch = 0;                       // Char: one UTF-16 unit, sent as WM_CHAR
};

void PushInput(const InputEvent& event);

// The pointer position the platform knows (the last pushed one).
bool GetCursorPos(Point* point);
// Moves the pointer there, as a mouse move.
bool SetCursorPos(int x, int y);

HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one gaining it; activates the top-level window first when needed. A null,
// hidden or disabled window takes the focus away. Returns the window that
// had it.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Top-level windows: WM_ACTIVATE to the one that goes inactive and the one
// that becomes active (which by default gives the focus back to the control
// that had it).
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Bit 15 set: down; bit 0 set: toggled (an odd number of presses).
std::int16_t GetKeyState(int vk);
std::int16_t GetAsyncKeyState(int vk);

UINT GetDoubleClickTime();

} // namespace plat
