// Events: a flag that threads and processes wait for. A manual-reset event
// stays set until Reset and releases every waiter; an auto-reset event
// releases one waiter and clears itself as it does.
//
// A named event is seen by every process of this user that opens the name
// (see object_name.h). It exists while a handle on it is open anywhere:
// when its last holder closes it or dies, the next Create makes it anew,
// so a program that crashed does not leave its single-instance event behind.
// The state is one word in shared memory that waiters sleep on; no lock is
// held while an event is set or waited for, so a process that dies in the
// middle of either cannot block anyone else.
#pragma once

#include "platform/kernel/timeout.h"

#include <memory>
#include <string_view>

namespace plat {

namespace detail {
class SharedObjectFile;
}

enum class EventReset { Manual, Auto };

class Event {
public:
    Event() = default; // a closed handle
    ~Event();
    Event(Event&& other) noexcept;
    Event& operator=(Event&& other) noexcept;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An event of this process alone (and of children forked after it).
    static Event CreateUnnamed(EventReset reset, bool initiallySet);
    // Creates the named event, or opens it when it exists; then the reset
    // kind and initial state of the existing event stand and
    // AlreadyExisted() is true.
    static Event Create(std::string_view name, EventReset reset, bool initiallySet);
    // Opens the named event only when it exists.
    static Event OpenExisting(std::string_view name);

    bool IsOpen() const { return m_object != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    bool AlreadyExisted() const { return m_alreadyExisted; }
    // errno of a failed create or open (ENOENT: no such event), else 0.
    int Error() const { return m_error; }

    bool Set();
    bool Reset();
    // Signaled when the event was set (an auto-reset event is then clear
    // again), TimedOut, or Failed on a closed handle.
    WaitResult Wait(Timeout timeout);
    // Whether the event is set, without waiting and without clearing it.
    bool IsSet() const;

    // Safe to call twice; a moved-from or failed handle is closed already.
    void Close();

private:
    static Event Failed(int error);
    bool TryTake();

    std::shared_ptr<detail::SharedObjectFile> m_object;
    bool m_alreadyExisted = false;
    int m_error = 0;
};

} // namespace plat
