/*
 * Keeps each UI thread's timers in a list with absolute due times on the UI clock, and turns them
 * into WM_TIMER messages on request. Nothing fires by itself: TakeDueTimer builds a message when
 * it is asked, and NextTimerDue gives the time at which asking will next pay off. Window and id
 * together name a timer, and every function works on the calling thread's list only.
 */
#include "platform/ui/timers.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/input.h"

#include <algorithm>

namespace plat {

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback)
{
    if (hwnd && !OwnedByThisThread(hwnd))
        return 0;
    UiThreadState& thread = ThisUiThread();
    if (!hwnd) {
        // The caller's id is ignored here. Zero is skipped because it is the failure result.
        id = thread.nextThreadTimerId++;
        if (id == 0)
            id = thread.nextThreadTimerId++;
    }
    // An elapse of 0 or 1 becomes 10 ms.
    unsigned elapse = std::clamp<unsigned>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    std::int64_t due = UiNowMs() + elapse;
    // A timer with the same window and id is overwritten in place, so its old due time is lost and
    // no second entry appears.
    for (Timer& t : thread.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            t.proc = callback;
            return id;
        }
    }
    thread.timers.push_back({ hwnd, id, elapse, due, callback });
    return id == 0 ? 1 : id;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    std::vector<Timer>& timers = ThisUiThread().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

// Finding no timers for the window is fine; the list then stays as it was.
void KillTimersOf(HWND hwnd)
{
    std::vector<Timer>& timers = ThisUiThread().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
        timers.end());
}

// Picks the earliest due timer that passes the filter; on a tie the one earlier in the list wins.
// With a filter, timers of that window and its descendants count. When remove is false the due
// time stays, so the next call finds the same timer again.
bool TakeDueTimer(HWND filter, bool remove, MSG* out)
{
    std::vector<Timer>& timers = ThisUiThread().timers;
    if (timers.empty())
        return false;
    std::int64_t now = UiNowMs();
    Timer* best = nullptr;
    for (Timer& t : timers) {
        if (t.due > now)
            continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        if (!best || t.due < best->due)
            best = &t;
    }
    if (!best)
        return false;
    out->hwnd = best->hwnd;
    out->message = WM_TIMER;
    out->wParam = best->id;
    out->lParam = reinterpret_cast<LPARAM>(best->proc);
    out->time = GetTickCount();
    GetCursorPos(&out->pt);
    // Counted from now rather than from the old due time, so missed periods are dropped: a 100 ms
    // timer taken 350 ms late is next due 100 ms after this call.
    if (remove)
        best->due = now + best->elapse;
    return true;
}

// The result is a clock time, not a delay, and may already be past. It ignores any window filter.
std::optional<std::int64_t> NextTimerDue()
{
    const std::vector<Timer>& timers = ThisUiThread().timers;
    if (timers.empty())
        return std::nullopt;
    std::int64_t due = timers.front().due;
    for (const Timer& t : timers)
        due = std::min(due, t.due);
    return due;
}

} // namespace plat
