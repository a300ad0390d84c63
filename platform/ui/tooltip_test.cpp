/*
 * Drives a tooltip control through real window messages and a clock that the tests advance by
 * hand, so delays are checked to the millisecond. Mouse input is pushed into the queue and pumped;
 * the host window passes each message to the control before dispatch, and the fixture then reads
 * the tip's visibility and place. The fixture holds two tools, a child window and a rectangle of
 * the host, and the tests build visits to them out of moves and waits.
 */
#include "platform/ui/tooltip.h"

#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushMouse;
using testing::PumpPending;
using testing::UiTestEnvironment;

// The owner relays the mouse messages of itself and its children from its
// pre-translation, as the system's windows do.
class Host : public CWnd {
public:
    CToolTipCtrl* tips = nullptr;
    // The window the latest left press was addressed to, which shows whether the tip took the
    // press.
    HWND pressed = nullptr;
    bool PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_LBUTTONDOWN)
            pressed = msg->hwnd;
        if (tips)
            tips->RelayEvent(msg);
        // False lets the message go on to its window after the control has seen it.
        return false;
    }
};

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 1024, 768 }, nullptr, 0));
        ASSERT_TRUE(button.CreateEx(0, testing::HostClass(), u"", WS_CHILD | WS_VISIBLE, { 100, 100, 160, 130 }, host.m_hWnd, 7));
        ASSERT_TRUE(tips.Create(&host));
        // Set once the control's window exists; until then the host relays nothing.
        host.tips = &tips;
        ASSERT_TRUE(tips.AddTool(&button, u"上一頁"));
        Rect band { 300, 300, 400, 320 };
        ASSERT_TRUE(tips.AddTool(&host, u"band", &band, 5));
        PumpPending();
    }

    void MoveTo(Point p)
    {
        PushMouse(InputKind::MouseMove, p);
        PumpPending();
    }
    void Wait(int ms)
    {
        // The clock moves first, so the pump finds the timers that have come due.
        env.clock->Advance(ms);
        PumpPending();
    }
    bool Shown() const { return tips.IsWindowVisible(); }
    Rect TipRect() const
    {
        Rect r;
        tips.GetWindowRect(&r);
        return r;
    }

    // Declared first, so it is built before the windows and destroyed after them.
    UiTestEnvironment env;
    Host host;
    CWnd button;
    CToolTipCtrl tips;
};

TEST_F(TooltipTest, ATipShowsAfterTheInitialDelayAndHidesAfterTheAutoPop)
{
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(tips.GetText(&button), u"上一頁");
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 5000);

    MoveTo({ 120, 110 });
    // 499 ms and then 1 ms pin the default delay to exactly 500.
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());
    Rect r = TipRect();
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 110 + 20);
    Bitmap screen = CaptureScreen();
    EXPECT_EQ(screen.Surface()->ValueToColor(screen.Surface()->GetValue(r.left + 2, r.top + 1)),
        GetSysColor(COLOR_INFOBK));
    // The point is (122, 132): inside the tip, but below the button, which ends at 130. So the
    // window under the tip is the host.
    PushClick({ r.left + 2, r.top + 2 });
    PumpPending();
    EXPECT_EQ(host.pressed, host.m_hWnd) << "the tip takes no input";
    EXPECT_FALSE(Shown()) << "and the press hides it";
    MoveTo({ 20, 20 });
    MoveTo({ 120, 110 });
    Wait(500);
    ASSERT_TRUE(Shown());

    Wait(4999);
    EXPECT_TRUE(Shown());
    Wait(1);
    EXPECT_FALSE(Shown());
    // Still on the button, so this move belongs to the visit whose tip has already timed out.
    MoveTo({ 125, 112 });
    Wait(600);
    EXPECT_FALSE(Shown()) << "once per visit";

    MoveTo({ 20, 20 });
    MoveTo({ 130, 115 });
    Wait(500);
    EXPECT_TRUE(Shown()) << "again after leaving and coming back";
}

TEST_F(TooltipTest, RestingIsWhatCountsAndAClickDismisses)
{
    MoveTo({ 120, 110 });
    Wait(300);
    MoveTo({ 121, 110 });
    Wait(300);
    EXPECT_FALSE(Shown()) << "a move restarts the delay";
    // The second move restarted the count: 300 + 200 makes the 500 ms.
    Wait(200);
    EXPECT_TRUE(Shown());

    PushClick({ 121, 110 });
    PumpPending();
    EXPECT_FALSE(Shown());
    Wait(1000);
    EXPECT_FALSE(Shown());

    MoveTo({ 20, 20 });
    MoveTo({ 120, 110 });
    Wait(200);
    PushClick({ 120, 110 });
    PumpPending();
    Wait(1000);
    EXPECT_FALSE(Shown()) << "a click while armed dismisses as well";
}

TEST_F(TooltipTest, RectangleToolsHiddenWindowsAndSwitchingTools)
{
    MoveTo({ 350, 310 });
    Wait(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(tips.GetText(&host, 5), u"band");

    MoveTo({ 350, 330 }); // below the band: no tool
    EXPECT_FALSE(Shown());

    MoveTo({ 350, 310 });
    Wait(500);
    ASSERT_TRUE(Shown());
    MoveTo({ 120, 110 }); // straight onto the button
    EXPECT_FALSE(Shown());
    // A fifth of 500 ms.
    Wait(100);
    EXPECT_TRUE(Shown()) << "the reshow delay, not the initial one";

    MoveTo({ 20, 20 });
    button.ShowWindow(SW_HIDE);
    MoveTo({ 120, 110 });
    Wait(2000);
    EXPECT_FALSE(Shown()) << "a hidden tool never shows";

    tips.DelTool(&host, 5);
    EXPECT_EQ(tips.GetToolCount(), 1);
    MoveTo({ 350, 310 });
    Wait(2000);
    EXPECT_FALSE(Shown());
}

TEST_F(TooltipTest, ATipNearTheScreenEdgeStaysOnTheScreen)
{
    // Below the pointer the tip would start at 760 + 20 = 780, past the screen's 768 rows, so it
    // goes above.
    Rect corner { 1000, 740, 1024, 768 };
    ASSERT_TRUE(tips.AddTool(&host, u"a rather long tip text", &corner, 9));
    MoveTo({ 1010, 760 });
    Wait(500);
    ASSERT_TRUE(Shown());
    Rect r = TipRect();
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 760 - 2) << "above the pointer when it does not fit below";

    tips.Activate(false);
    EXPECT_FALSE(Shown());
    // Leaving and returning starts a new visit, so the deactivation alone keeps the tip away.
    MoveTo({ 20, 20 });
    MoveTo({ 1010, 760 });
    Wait(2000);
    EXPECT_FALSE(Shown()) << "a deactivated control shows nothing";
}

} // namespace
} // namespace plat
