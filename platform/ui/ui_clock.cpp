/*
 * One mutex guards a single replaceable clock; readers copy the shared pointer under the lock and
 * call the clock after releasing it, so a clock replaced meanwhile stays alive until its last
 * reader is done.
 */
#include "platform/ui/ui_clock.h"

#include <chrono>
#include <mutex>

namespace plat {

UiClock::~UiClock() = default;

namespace {

class SteadyUiClock final : public UiClock {
public:
    std::int64_t NowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    bool IsManual() const override { return false; }
};

std::mutex g_clockMutex;

std::shared_ptr<UiClock>& ClockSlot()
{
    static std::shared_ptr<UiClock> clock = std::make_shared<SteadyUiClock>();
    return clock;
}

std::shared_ptr<UiClock> CurrentClockShared()
{
    std::lock_guard lock(g_clockMutex);
    return ClockSlot();
}

} // namespace

void SetUiClock(std::shared_ptr<UiClock> clock)
{
    std::lock_guard lock(g_clockMutex);
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SteadyUiClock>();
}

std::shared_ptr<UiClock> CurrentUiClock()
{
    return CurrentClockShared();
}

bool AdvanceManualUiClock(std::int64_t ms)
{
    auto manual = std::dynamic_pointer_cast<ManualUiClock>(CurrentClockShared());
    if (!manual)
        return false;
    manual->Advance(ms);
    return true;
}

std::int64_t UiNowMs()
{
    return CurrentClockShared()->NowMs();
}

DWORD GetTickCount()
{
    // Only the low 32 bits survive, so 4294967301 ms reads as 5; subtract two counts in unsigned
    // arithmetic to get intervals right across the wrap.
    return DWORD(std::uint64_t(UiNowMs()) & 0xFFFFFFFFu);
}

} // namespace plat
