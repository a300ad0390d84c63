/*
 * Drives timers with a clock that moves only when a test advances it, so each due time can be
 * checked to the millisecond. TimerWindow records the id and clock time of every WM_TIMER it
 * handles; the fixture's Fired pumps the queue and hands over the ids gathered since the last
 * call. A test therefore advances the clock first and calls Fired after it, since advancing alone
 * delivers nothing to the window.
 */
#include "platform/ui/timers.h"

#include "platform/ui/cwnd.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

using testing::PumpPending;
using testing::UiTestEnvironment;

class TimerWindow : public CWnd {
public:
    std::vector<UINT_PTR> fired;
    std::vector<std::int64_t> firedAt;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), { on::Timer(&TimerWindow::OnTimer) });
        return map;
    }

private:
    void OnTimer(UINT_PTR id)
    {
        fired.push_back(id);
        firedAt.push_back(UiNowMs());
    }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the class is registered once per process although SetUp runs for each test.
        static bool registered = RegisterClass({ 0, nullptr, nullptr, Brush(), u"TimerWindow" });
        (void)registered;
        ASSERT_TRUE(window.CreateEx(0, u"TimerWindow", u"", WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0));
    }
    // Empties fired but leaves firedAt, which TimerMessagesCarryTheClockTime reads after calling
    // this.
    std::vector<UINT_PTR> Fired()
    {
        PumpPending();
        std::vector<UINT_PTR> f = window.fired;
        window.fired.clear();
        return f;
    }

    UiTestEnvironment env;
    TimerWindow window;
};

TEST_F(TimerTest, FiresWhenTheClockReachesItAndOnceHoweverLate)
{
    window.SetTimer(7, 100);
    env.clock->Advance(99);
    EXPECT_TRUE(Fired().empty());
    env.clock->Advance(1);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 7 }));
    // 350 ms late: one message, and the next one elapse after it was taken.
    env.clock->Advance(350);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 7 }));
    env.clock->Advance(99);
    EXPECT_TRUE(Fired().empty());
    env.clock->Advance(1);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 7 }));
}

TEST_F(TimerTest, SettingTheSameTimerAgainStartsItOver)
{
    // Every mouse move of a skinned button re-arms its 100 ms timer: the
    // timer fires only once the moves stop for 100 ms.
    window.SetTimer(1049, 100);
    // 300 ms pass in five steps of 60, three times the interval, yet each step ends before the
    // timer's 100 ms are up.
    for (int i = 0; i < 5; ++i) {
        env.clock->Advance(60);
        EXPECT_TRUE(Fired().empty());
        window.SetTimer(1049, 100);
    }
    env.clock->Advance(100);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 1049 }));
}

TEST_F(TimerTest, DueTimersComeInTheOrderTheyWereDue)
{
    window.SetTimer(2, 300);
    window.SetTimer(1, 200);
    window.SetTimer(3, 250);
    // All three are due by now, so the order 1, 3, 2 comes from the due times 200, 250 and 300,
    // not from the ids or the order of setting.
    env.clock->Advance(300);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 1, 3, 2 }));
}

TEST_F(TimerTest, KilledTimersAndTimersOfDestroyedWindowsStop)
{
    window.SetTimer(1, 100);
    window.SetTimer(2, 100);
    EXPECT_TRUE(window.KillTimer(1));
    EXPECT_FALSE(window.KillTimer(1));
    env.clock->Advance(100);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 2 }));
    HWND hwnd = window.m_hWnd;
    window.DestroyWindow();
    EXPECT_FALSE(KillTimer(hwnd, 2)) << "the window's timers went with it";
    // Setting a timer on a destroyed window fails with 0 and leaves nothing behind.
    EXPECT_EQ(SetTimer(hwnd, 3, 100), 0u);
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIdsAndCallTheirCallback)
{
    // Static because the callback is a plain function pointer and its lambda can capture nothing;
    // cleared because it outlives one run of the test.
    static std::vector<UINT_PTR> called;
    called.clear();
    TIMERPROC callback = [](HWND hwnd, UINT message, UINT_PTR id, DWORD) {
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(message, WM_TIMER);
        called.push_back(id);
    };
    UINT_PTR a = SetTimer(nullptr, 0, 50, callback);
    UINT_PTR b = SetTimer(nullptr, 0, 80, callback);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Both are due at 80 ms, and the one due at 50 is called first.
    env.clock->Advance(80);
    PumpPending();
    EXPECT_EQ(called, std::vector<UINT_PTR>({ a, b }));
    // No window owns these timers, so destroying the fixture's window would not end them.
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
}

TEST_F(TimerTest, TimerMessagesCarryTheClockTime)
{
    window.SetTimer(5, 40);
    std::int64_t start = UiNowMs();
    env.clock->Advance(40);
    Fired();
    ASSERT_EQ(window.firedAt.size(), 1u);
    EXPECT_EQ(window.firedAt[0], start + 40);
    // The message's own time must match too, not just the clock that the handler reads.
    EXPECT_EQ(GetMessageTime(), DWORD(start + 40));
}

TEST_F(TimerTest, ShortIntervalsAreRaisedToTheMinimum)
{
    window.SetTimer(9, 1);
    // At 9 ms the requested 1 ms has long passed, so silence here shows that the interval was
    // raised to 10.
    env.clock->Advance(USER_TIMER_MINIMUM - 1);
    EXPECT_TRUE(Fired().empty());
    env.clock->Advance(1);
    EXPECT_EQ(Fired(), std::vector<UINT_PTR>({ 9 }));
}

} // namespace
} // namespace plat
