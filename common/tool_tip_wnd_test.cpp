/*
 * Checks where a tool tip is placed and when it shows. Placement is tested as plain arithmetic
 * through PlaceToolTip, with no window. Timing is tested on a real owner window with three child
 * controls: MoveTo sets the pointer and pumps messages, the owner passes each message to the tip
 * before dispatch, and Wait advances the test clock so that due timers fire in the next pump. Time
 * stands still between calls to Wait, so delays can be checked to the millisecond.
 */
#include "common/tool_tip_wnd.h"

#include "common/skin_test_support.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::Point;
using plat::Rect;
using plat::Size;
using plat::testing::PumpPending;
using plat::testing::UiTestEnvironment;

// One row of the placement table. All rectangles and the cursor share the coordinates of the
// screen, whose origin is 0,0; text is the bare text size, without the tip's margins.
struct PlaceCase {
    const char* name;
    Rect tool;
    Point cursor;
    Size text;
    Rect expected;
};

TEST(PlaceToolTipTest, BelowAndRightOfThePointerUnlessThatLeavesTheScreen)
{
    const Size screen { 800, 600 };
    // The expected box is the text plus 10 across and 6 down. In the first row 40 x 16 becomes 50
    // x 22, placed at 150 + 2 and 120 + 20, which gives 152, 140, 202, 162. When flipped, the same
    // gaps apply on the other side: in the last row the box is 70 x 26, so left is 790 - 2 - 70 =
    // 718 and top is 590 - 20 - 26 = 544.
    const PlaceCase cases[] = {
        { "pointer high on the tool: 20 below it", { 100, 100, 200, 200 }, { 150, 120 }, { 40, 16 },
            { 152, 140, 202, 162 } },
        { "pointer within 30 of the tool's bottom: 2 below the tool", { 100, 100, 200, 200 }, { 150, 171 }, { 40, 16 },
            { 152, 202, 202, 224 } },
        { "at 30 exactly: below the pointer", { 100, 100, 200, 200 }, { 150, 170 }, { 40, 16 }, { 152, 190, 202, 212 } },
        { "bottom on the screen's edge stays", { 100, 500, 200, 576 }, { 150, 560 }, { 40, 16 },
            { 152, 578, 202, 600 } },
        { "past the bottom: above the pointer", { 100, 500, 200, 590 }, { 150, 580 }, { 40, 16 },
            { 152, 538, 202, 560 } },
        { "past the right: left of the pointer", { 700, 100, 800, 200 }, { 760, 120 }, { 40, 16 },
            { 708, 140, 758, 162 } },
        { "right on the screen's edge stays", { 700, 100, 800, 200 }, { 748, 120 }, { 40, 16 },
            { 750, 140, 800, 162 } },
        { "bottom right corner: above and to the left", { 700, 500, 800, 600 }, { 790, 590 }, { 60, 20 },
            { 718, 544, 788, 570 } },
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceToolTip(c.tool, c.cursor, c.text, screen), c.expected);
    }
}

// The owner feeds its pre-translation to the tip, as the main window does.
class Owner : public plat::CWnd {
public:
    CToolTipWnd* tip = nullptr;
    bool PreTranslateMessage(plat::MSG* msg) override
    {
        if (tip)
            tip->RelayEvent(msg);
        // False lets the message go on to its normal dispatch; the tip only watches.
        return false;
    }
};

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static initializer runs once per process, while SetUp runs for each test, so the
        // class is registered a single time.
        static bool registered = plat::RegisterClass(
            { 0, nullptr, nullptr, plat::Brush::CreateSolidBrush(plat::RGB(40, 40, 40)), u"TipOwner" });
        (void)registered;
        ASSERT_TRUE(owner.CreateEx(0, u"TipOwner", u"", plat::WS_POPUP | plat::WS_VISIBLE, { 100, 100, 600, 500 },
            nullptr, 0));
        // In the owner's client area the controls span x 10 to 90, 110 to 190 and 210 to 290, all
        // at y 10 to 50. The owner's corner is at 100,100, so screen positions are these plus 100.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(controls[i].CreateEx(0, u"TipOwner", u"", plat::WS_CHILD | plat::WS_VISIBLE,
                { 10 + 100 * i, 10, 90 + 100 * i, 50 }, owner.m_hWnd, 100 + i));
        ASSERT_TRUE(tip.Create(owner.m_hWnd, u""));
        // Set only once the tip has its window, so that no message is relayed to a tip that is not
        // created yet.
        owner.tip = &tip;
        tip.AddTool(&controls[0], u"first");
        tip.AddTool(&controls[1], u"second");
        controls[2].ShowWindow(plat::SW_HIDE);
        tip.AddTool(&controls[2], u"hidden");
        PumpPending();
    }

    // Moves the pointer to a point of the owner's client area.
    void MoveTo(Point client)
    {
        plat::ClientToScreen(owner.m_hWnd, &client);
        plat::SetCursorPos(client.x, client.y);
        PumpPending();
    }
    void Wait(int ms)
    {
        // The clock moves first and the pump follows, since a timer that has come due acts only
        // when its message is handled.
        env.clock->Advance(ms);
        PumpPending();
    }
    bool Shown() const { return plat::IsWindowVisible(tip.m_hWnd); }
    int TipWidth() const
    {
        Rect r;
        tip.GetWindowRect(&r);
        return r.Width();
    }
    // The size of a text in the tip's font, as the tip measures it.
    static Size Extent(const std::u16string& text)
    {
        std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
        // The height scales with the screen width, 16 at 800 pixels. It has to match the tip's own
        // font, or every width compared with Extent would be off.
        dc->SelectObject(plat::Font::CreateFont(plat::GetSystemMetrics(plat::SM_CXSCREEN) * 16 / 800, 0, 0, 0,
            plat::FW_NORMAL, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0, 0, 0, u""));
        return dc->GetTextExtent(text);
    }

    // Declared first, so it is built before the windows and destroyed after them.
    UiTestEnvironment env;
    Owner owner;
    plat::CWnd controls[3];
    CToolTipWnd tip;
};

TEST_F(ToolTipTest, TheTipCreatedHiddenAndDisabledOverTheOwner)
{
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(plat::IsWindowEnabled(tip.m_hWnd));
    EXPECT_EQ(plat::GetParent(tip.m_hWnd), owner.m_hWnd);
    // The name is fixed by the tip: SetUp passed an empty text to Create.
    EXPECT_EQ(tip.GetWindowText(), u"ToolTipWnd");
}

TEST_F(ToolTipTest, ARestOfTheDelayShowsTheTipForFiveSecondsOncePerVisit)
{
    MoveTo({ 30, 20 });
    Wait(kToolTipDefaultDelayMs - 1);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());

    // Below and to the right of the pointer, pale yellow.
    Rect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.left, 100 + 30 + 2);
    EXPECT_EQ(r.top, 100 + 20 + 20) << "the pointer is 30 pixels above the tool's bottom";
    EXPECT_EQ(skin_testing::WindowPixel(tip.m_hWnd, 2, 2), kToolTipColour);

    // A small move within the tool leaves a shown tip up.
    MoveTo({ 35, 22 });
    Wait(kToolTipShowMs - 1);
    EXPECT_TRUE(Shown());
    Wait(1);
    EXPECT_FALSE(Shown());

    // Still on the same tool: not again.
    MoveTo({ 40, 25 });
    Wait(kToolTipDefaultDelayMs);
    Wait(kToolTipShowMs);
    EXPECT_FALSE(Shown());

    // Off every tool and back.
    MoveTo({ 95, 80 });
    MoveTo({ 40, 25 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, MovesOnTheToolWhileArmedStartTheDelayOver)
{
    MoveTo({ 30, 20 });
    Wait(200);
    MoveTo({ 31, 20 });
    // Counted from the second move. Had the first 200 ms still counted, the tip would already be
    // up here.
    Wait(kToolTipDefaultDelayMs - 1);
    EXPECT_FALSE(Shown());
    Wait(1);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, StraightOntoAnotherToolTheTipMovesThereAfterTheDelay)
{
    MoveTo({ 30, 40 });
    Wait(kToolTipDefaultDelayMs);
    ASSERT_TRUE(Shown());
    Rect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.top, 100 + 50 + 2) << "the pointer is within 30 pixels of the tool's bottom";
    // The width tells which tool's text is showing; 10 is the sum of the side margins.
    EXPECT_EQ(TipWidth(), Extent(u"first").cx + 10);

    MoveTo({ 130, 20 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_TRUE(Shown());
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.left, 100 + 130 + 2);
    EXPECT_EQ(TipWidth(), Extent(u"second").cx + 10);

    // Off every tool: hidden at once.
    MoveTo({ 130, 80 });
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, ThePointerOnTheTipItselfHidesIt)
{
    MoveTo({ 30, 20 });
    Wait(kToolTipDefaultDelayMs);
    ASSERT_TRUE(Shown());
    // The tip's corner is at 132,140, so the pointer goes to 135,143, or 35,43 in the owner. That
    // is still inside the first control, so it is being on the tip that hides it, not leaving the
    // tool.
    Rect r;
    tip.GetWindowRect(&r);
    // The tip lets the mouse through to the owner, whose relay hides it.
    plat::SetCursorPos(r.left + 3, r.top + 3);
    PumpPending();
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, AClickWhileArmedOrShownHidesItAtTheNextTick)
{
    // Armed, then a press and release: at the tick the tip stays hidden.
    MoveTo({ 30, 20 });
    // PushMouse takes screen coordinates: this is the client point 30,20 where the pointer already
    // rests.
    Point at { 130, 120 };
    plat::testing::PushMouse(plat::InputKind::ButtonDown, at);
    plat::testing::PushMouse(plat::InputKind::ButtonUp, at);
    PumpPending();
    Wait(kToolTipDefaultDelayMs);
    EXPECT_FALSE(Shown());
    Wait(kToolTipShowMs);
    EXPECT_FALSE(Shown());

    // Shown, then a press: the tip goes at the next tick and the flag with
    // it, so the next tool shows as usual.
    MoveTo({ 130, 20 });
    Wait(kToolTipDefaultDelayMs);
    ASSERT_TRUE(Shown());
    plat::testing::PushMouse(plat::InputKind::ButtonDown, { 230, 120 });
    plat::testing::PushMouse(plat::InputKind::ButtonUp, { 230, 120 });
    PumpPending();
    // The press alone does not hide the tip; the clock has not moved, so no tick has come yet.
    EXPECT_TRUE(Shown());
    Wait(kToolTipShowMs);
    EXPECT_FALSE(Shown());
    MoveTo({ 30, 20 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, ToolsOfHiddenControlsNeverShow)
{
    MoveTo({ 230, 20 });
    Wait(kToolTipDefaultDelayMs);
    Wait(kToolTipShowMs);
    EXPECT_FALSE(Shown());
    // The tool is not added again, so visibility is looked up when the pointer arrives and not
    // stored by AddTool.
    controls[2].ShowWindow(plat::SW_SHOW);
    MoveTo({ 231, 20 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, AToolsRectangleIncludesItsEdgesAndTheFirstMatchWins)
{
    // An explicit rectangle over the first control: it comes later in the
    // list, so the control's own tool wins where both match.
    const Rect area { 300, 200, 340, 230 };
    tip.AddTool(&controls[0], u"area", &area);
    tip.AddTool(&controls[1], u"later", &area);
    // Right and bottom count as inside, unlike the usual rectangle test, so 340,230 matches while
    // 341,230 below does not.
    for (Point edge : { Point { 340, 230 }, Point { 300, 200 } }) {
        // A point off every tool, so that each edge starts a new visit.
        MoveTo({ 10, 100 });
        MoveTo(edge);
        Wait(kToolTipDefaultDelayMs);
        EXPECT_TRUE(Shown()) << edge.x << "," << edge.y;
        EXPECT_EQ(TipWidth(), Extent(u"area").cx + 10);
    }
    MoveTo({ 10, 100 });
    MoveTo({ 341, 230 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, TextsAreCutAndUpdatedAndTheDelayCanChange)
{
    std::u16string longText(300, u'字');
    tip.UpdateToolText(longText, &controls[0]);
    tip.SetDelay(600);
    MoveTo({ 30, 20 });
    Wait(kToolTipDefaultDelayMs);
    EXPECT_FALSE(Shown());
    // The remainder of the new delay, which makes 600 ms since the move.
    Wait(600 - kToolTipDefaultDelayMs);
    ASSERT_TRUE(Shown());
    // The tip holds 255 of the characters and its margins.
    const Size cut = Extent(longText.substr(0, kToolTipMaxText));
    // Makes sure that the cut changes the width; otherwise the check below would pass for an uncut
    // text too.
    ASSERT_LT(cut.cx, Extent(longText).cx);
    Rect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), cut.cx + 10);
    EXPECT_EQ(r.Height(), cut.cy + 6);
}

} // namespace
