#include "platform/kernel/wait_event_or_process.h"

namespace plat {

namespace {

// How often the process is looked at while the wait sleeps on the event.
constexpr Timeout kProcessCheck = Timeout(10);

} // namespace

EventOrProcess WaitForEventOrProcess(Event& event, Process& process, Timeout timeout)
{
    if (!event.IsOpen() || !process.IsOpen())
        return EventOrProcess::Failed;
    Deadline deadline(timeout);
    for (;;) {
        WaitResult result = event.Wait(deadline.RemainingAtMost(kProcessCheck));
        if (result == WaitResult::Signaled)
            return EventOrProcess::EventSet;
        if (result != WaitResult::TimedOut)
            return EventOrProcess::Failed;
        if (process.HasEnded()) {
            // It may have set the event just before it ended.
            return event.Wait(Timeout(0)) == WaitResult::Signaled ? EventOrProcess::EventSet
                                                                   : EventOrProcess::ProcessEnded;
        }
        if (deadline.HasPassed())
            return EventOrProcess::TimedOut;
    }
}

} // namespace plat
