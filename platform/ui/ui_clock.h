// The clock of the windowing layer: timers, double-click times and message
// times read it. By default it is the monotonic clock of the machine; a test
// puts in a manual clock and moves it forward itself, so that timer tests
// never sleep (the layer then never waits for a timer either: a timer fires
// only when the manual clock has reached it).
#pragma once

#include "platform/ui/ui_types.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace plat {

class UiClock {
public:
    virtual ~UiClock();
    // Milliseconds since some fixed start.
    virtual std::int64_t NowMs() const = 0;
    // True when time passes only by Advance (no waiting for it).
    virtual bool IsManual() const = 0;
};

class ManualUiClock final : public UiClock {
public:
    explicit ManualUiClock(std::int64_t startMs = 1000) : m_now(startMs) { }
    std::int64_t NowMs() const override { return m_now.load(); }
    bool IsManual() const override { return true; }
    void Advance(std::int64_t ms) { m_now.fetch_add(ms); }

private:
    std::atomic<std::int64_t> m_now;
};

// Null puts the machine's clock back.
void SetUiClock(std::shared_ptr<UiClock> clock);
std::shared_ptr<UiClock> CurrentUiClock();
// Moves the current clock forward when it is a manual one; false otherwise.
bool AdvanceManualUiClock(std::int64_t ms);
std::int64_t UiNowMs();

// Milliseconds as the platform counts them (wraps after 49.7 days).
DWORD GetTickCount();

} // namespace plat
