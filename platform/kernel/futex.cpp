#include "platform/kernel/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace plat::detail {

bool FutexWait(std::uint32_t* word, std::uint32_t expected, const Deadline& deadline)
{
    // FUTEX_WAIT_BITSET takes an absolute CLOCK_MONOTONIC time, so that
    // repeated sleeps after spurious wake-ups keep one deadline. The
    // operation is not the private one: the word lies in shared memory.
    timespec at {};
    const timespec* limit = nullptr;
    if (!deadline.IsInfinite()) {
        if (deadline.HasPassed())
            return false;
        at = deadline.MonotonicTime();
        limit = &at;
    }
    long result = syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, limit, nullptr,
        FUTEX_BITSET_MATCH_ANY);
    if (result != 0 && errno == ETIMEDOUT)
        return false;
    return true; // woken, the word changed (EAGAIN) or a signal (EINTR)
}

void FutexWakeAll(std::uint32_t* word)
{
    syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace plat::detail
