// Time-outs and wait results shared by every kernel object. A time-out is a
// count of milliseconds; kInfinite waits until the object is signalled (for
// waits on our own threads only: a wait on another process has a bound).
#pragma once

#include <chrono>
#include <ctime>

namespace plat {

using Timeout = std::chrono::milliseconds;
inline constexpr Timeout kInfinite = Timeout::max();

enum class WaitResult {
    Signaled,  // the event was set, the mutex is now owned, the process ended
    Abandoned, // the mutex is now owned, but its last owner died holding it
    TimedOut,
    Failed,
};

// A point in monotonic time by which a wait gives up.
class Deadline {
public:
    explicit Deadline(Timeout timeout);

    bool IsInfinite() const { return m_infinite; }
    bool HasPassed() const;
    // What is left, never negative; kInfinite for an infinite deadline.
    Timeout Remaining() const;
    // The earlier of what is left and the given slice.
    Timeout RemainingAtMost(Timeout slice) const;
    // What is left as poll(2) takes it: -1 for an infinite deadline, else
    // milliseconds (at most an hour; the caller polls again).
    int PollMilliseconds() const;
    // The deadline on CLOCK_MONOTONIC; only for finite deadlines.
    timespec MonotonicTime() const;

private:
    std::chrono::steady_clock::time_point m_at;
    bool m_infinite = false;
};

} // namespace plat
