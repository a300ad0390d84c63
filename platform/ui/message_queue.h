// Messages: sending, posting and taking them from a thread's queue.
//
// Each thread that uses windows has one queue. SendMessage calls the
// window's procedure at once and returns its answer; it works on windows of
// the calling thread (the system sends nothing across threads; a send to
// another thread's window is not made and answers 0). PostMessage works
// from any thread: the message waits in the queue of the window's thread
// (of the calling thread for a null window), in the order posted.
//
// GetMessage and PeekMessage take, in this order: a posted message; the
// quit request of PostQuitMessage (WM_QUIT, after every message posted
// before it); the next input event (input.h); WM_PAINT for a visible window
// with something invalid (it stays until the window is validated, by
// BeginPaint/EndPaint); WM_TIMER of a due timer (at most one per timer,
// however late). When nothing is there, GetMessage hands what was drawn to
// the backend and waits for posts, input, the next timer or the backend.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
// Sends and posts to every top-level window of the calling thread.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(std::intptr_t(0xFFFF));

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False when the window is gone. A null window posts to the calling
// thread's own queue (a message without window).
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Filters: a window (its children's messages included; null for all), a
// range of message numbers (0, 0 for all). GetMessage returns 0 when it
// took WM_QUIT (exit code in wParam), else 1.
int GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT removeFlags);
// Waits until something may be in the queue.
bool WaitMessage();

// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key-down message of a key that
// types a character; true when it posted one.
bool TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd (or a timer's callback).
LRESULT DispatchMessage(const MSG* msg);

// The last message GetMessage or PeekMessage took on this thread.
const MSG& GetCurrentMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();

} // namespace plat
