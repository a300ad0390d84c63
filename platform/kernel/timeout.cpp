#include "platform/kernel/timeout.h"

#include <algorithm>

namespace plat {

namespace {

// Anything beyond a year is as good as for ever, and keeps the arithmetic
// on time points far from overflow.
constexpr Timeout kLongest = std::chrono::hours(24 * 365);

} // namespace

Deadline::Deadline(Timeout timeout)
{
    if (timeout >= kLongest) {
        m_infinite = true;
        return;
    }
    m_at = std::chrono::steady_clock::now() + std::max(timeout, Timeout(0));
}

bool Deadline::HasPassed() const
{
    return !m_infinite && std::chrono::steady_clock::now() >= m_at;
}

Timeout Deadline::Remaining() const
{
    if (m_infinite)
        return kInfinite;
    auto left = std::chrono::ceil<Timeout>(m_at - std::chrono::steady_clock::now());
    return std::max(left, Timeout(0));
}

Timeout Deadline::RemainingAtMost(Timeout slice) const
{
    return std::min(Remaining(), slice);
}

int Deadline::PollMilliseconds() const
{
    if (m_infinite)
        return -1;
    return static_cast<int>(RemainingAtMost(std::chrono::hours(1)).count());
}

timespec Deadline::MonotonicTime() const
{
    // steady_clock is CLOCK_MONOTONIC in libstdc++ on Linux.
    auto since = m_at.time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    timespec result {};
    result.tv_sec = static_cast<time_t>(seconds.count());
    result.tv_nsec = static_cast<long>(nanoseconds.count());
    return result;
}

} // namespace plat
