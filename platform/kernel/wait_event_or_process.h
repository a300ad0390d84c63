// Waiting for whichever comes first: an event being set or a process
// ending, as a program does that starts a server and waits for its ready
// event. When both have happened the event wins.
#pragma once

#include "platform/kernel/event.h"
#include "platform/kernel/process.h"
#include "platform/kernel/timeout.h"

namespace plat {

enum class EventOrProcess {
    EventSet,     // an auto-reset event has been taken
    ProcessEnded, // the event was not set; the process has ended and is reaped
    TimedOut,
    Failed,       // a closed event or process
};

EventOrProcess WaitForEventOrProcess(Event& event, Process& process, Timeout timeout);

} // namespace plat
