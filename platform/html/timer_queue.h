// The timers of setTimeout on a clock that the host moves forward, so that
// page scripts run at times a test can name. Timers fire in the order of
// their due time, and timers due at the same time in the order they were
// set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace plat {

class TimerQueue {
public:
    // Pages may keep this many timers waiting; more are refused (id 0).
    static constexpr size_t kMaxTimers = 4096;

    uint64_t Now() const { return m_now; }
    // A positive id, or 0 when too many wait.
    uint32_t Add(uint32_t delayMs);
    bool Cancel(uint32_t id);
    bool Empty() const { return m_due.empty(); }
    size_t Size() const { return m_due.size(); }
    // Milliseconds until the next timer is due (0 when one is due now).
    std::optional<uint64_t> NextDelay() const;
    // The next timer due at or before `until`; the clock moves to its time.
    std::optional<uint32_t> PopDue(uint64_t until);
    // Moves the clock to `until` (never backward).
    void AdvanceTo(uint64_t until);

private:
    // (due time, sequence) -> id
    std::map<std::pair<uint64_t, uint64_t>, uint32_t> m_due;
    std::map<uint32_t, std::pair<uint64_t, uint64_t>> m_byId;
    uint64_t m_now = 0;
    uint64_t m_sequence = 0;
    uint32_t m_nextId = 1;
};

} // namespace plat
