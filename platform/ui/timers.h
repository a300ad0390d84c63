// Timers: WM_TIMER every elapse milliseconds of the layer's clock
// (ui_clock.h), taken after every other kind of message; a timer that is
// late fires once, then again elapse after it was taken. A window's timer
// is named by the window and its id: setting it again re-arms it. Timers
// of a window end with it.
#pragma once

#include "platform/ui/window_procedure.h"

namespace plat {

inline constexpr UINT USER_TIMER_MINIMUM = 10;

// Returns the timer's id (for a null window a new id of the thread), 0 on
// failure (a window of another thread or gone). With a callback, WM_TIMER
// carries it in lParam and DispatchMessage calls it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback = nullptr);
bool KillTimer(HWND hwnd, UINT_PTR id);

} // namespace plat
