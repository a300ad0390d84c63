/*
 * Checks the progress bar through its public wrapper: the values its methods return, and the
 * pixels it leaves on a test screen. The fixture supplies a host window at the screen's origin, so
 * a bar's rectangle in the host is also its place in the screenshot. Pixel pumps the queue before
 * it captures, so changes made just before it are painted.
 */
#include "platform/ui/progress_bar.h"

#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using testing::PumpPending;

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 600, 400 }, nullptr, 0));
    }
    COLORREF Pixel(int x, int y)
    {
        PumpPending();
        Bitmap shot = CaptureScreen();
        return shot.Surface()->ValueToColor(shot.Surface()->GetValue(x, y));
    }
    // Declared before the host so that the window is destroyed while the environment still exists.
    testing::UiTestEnvironment env;
    CWnd host;
};

TEST_F(ProgressBarTest, NStepsOfOneFillARangeOfNAndTheNextStepStartsOver)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, { 152, 236, 405, 251 }, host.m_hWnd, 1200));
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    bar.SetRange32(0, 7);
    bar.SetPos(0);
    EXPECT_EQ(bar.SetStep(1), 10) << "the default step";
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(bar.StepIt(), i - 1) << "StepIt returns the position before";
    EXPECT_EQ(bar.GetPos(), 7);
    // The bar is 405 - 152 = 253 pixels wide and its right edge is exclusive, so 404 is its last
    // column.
    EXPECT_EQ(Pixel(404, 243), GetSysColor(COLOR_HIGHLIGHT)) << "full to its last pixel";
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 1) << "past the end it starts over";

    // The step before wrapped from 7 to 1, so 1 is the previous position returned here.
    EXPECT_EQ(bar.SetPos(99), 1);
    EXPECT_EQ(bar.GetPos(), 7) << "kept inside the range";
    bar.SetPos(-5);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.OffsetPos(3);
    EXPECT_EQ(bar.GetPos(), 3);
    // The position 3 lies below the new range and is moved up to its lower limit.
    bar.SetRange(10, 20);
    EXPECT_EQ(bar.GetPos(), 10) << "a new range takes the position in";
}

TEST_F(ProgressBarTest, TheFilledPartFollowsThePositionInEitherDirection)
{
    struct Case {
        DWORD style;
        Rect rect;
        Point filled;
        Point empty;
    };
    // Position 50 fills 100 of 200 pixels: columns 0 to 99, or rows 100 to 199 when vertical, so
    // the probes sit close to either side of the boundary. In block style the first probe falls in
    // the first block, which is 13 long.
    const Case cases[] = {
        { PBS_SMOOTH, { 0, 0, 200, 20 }, { 99, 10 }, { 101, 10 } },
        { PBS_SMOOTH | PBS_VERTICAL, { 0, 0, 20, 200 }, { 10, 101 }, { 10, 99 } },
        { 0, { 0, 0, 200, 20 }, { 1, 10 }, { 150, 10 } },
    };
    for (const Case& c : cases) {
        CProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | c.style, c.rect, host.m_hWnd, 1));
        bar.SetPos(50);
        bar.SetBarColor(RGB(0, 0, 200));
        EXPECT_EQ(Pixel(c.filled.x, c.filled.y), RGB(0, 0, 200));
        EXPECT_EQ(Pixel(c.empty.x, c.empty.y), GetSysColor(COLOR_BTNFACE));
        bar.SetBkColor(RGB(10, 20, 30));
        EXPECT_EQ(Pixel(c.empty.x, c.empty.y), RGB(10, 20, 30));
        // The bars share one place and one id, so each must go before the next is created.
        bar.DestroyWindow();
    }
}

} // namespace
} // namespace plat
