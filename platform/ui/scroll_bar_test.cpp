/*
 * Checks the scroll bar state and the press tracker against a real window of 200 x 116 pixels. The
 * first test drives range, page and position and watches the bar show and hide; the second feeds
 * mouse points to a tracker and compares the messages the window recorded.
 */
#include "platform/ui/scroll_bar.h"

#include "platform/ui/cwnd.h"
#include "platform/ui/scroll_bar_internal.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

// Records each WM_VSCROLL as a request and a position and never scrolls, so the thumb's pixels
// stay put throughout a test.
class Scrolled : public CWnd {
public:
    std::vector<std::pair<WORD, int>> requests;
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), { on::Message(WM_VSCROLL, &Scrolled::OnVScroll) });
        return map;
    }
    LRESULT OnVScroll(WPARAM wp, LPARAM)
    {
        requests.emplace_back(LOWORD(wp), HIWORD(wp));
        return 0;
    }
};

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, because SetUp runs for each test while the class is registered once per process.
        static bool registered = RegisterClass({ 0, nullptr, nullptr, Brush(), u"Scrolled" });
        (void)registered;
        ASSERT_TRUE(w.CreateEx(0, u"Scrolled", u"", WS_POPUP | WS_VISIBLE, { 0, 0, 200, 116 }, nullptr, 0));
    }
    testing::UiTestEnvironment env;
    Scrolled w;
};

TEST_F(ScrollBarTest, TheRangeDecidesWhetherTheBarShowsAndWhereThePositionMayGo)
{
    EXPECT_FALSE(IsScrollBarShown(w.m_hWnd, SB_VERT));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 500;
    EXPECT_EQ(SetScrollInfo(w.m_hWnd, SB_VERT, info, true), 90) << "the last page starts at max - page + 1";
    EXPECT_TRUE(IsScrollBarShown(w.m_hWnd, SB_VERT));
    EXPECT_EQ(ScrollViewRect(w.m_hWnd), (Rect { 0, 0, 200 - GetSystemMetrics(SM_CXVSCROLL), 116 }));
    EXPECT_EQ(SetScrollPos(w.m_hWnd, SB_VERT, -4, true), 90);
    EXPECT_EQ(GetScrollPos(w.m_hWnd, SB_VERT), 0);

    info.fMask = SIF_PAGE;
    info.nPage = 100;
    // A page of 100 covers 0 .. 99 completely, so the last page starts at the minimum.
    SetScrollInfo(w.m_hWnd, SB_VERT, info, true);
    EXPECT_FALSE(IsScrollBarShown(w.m_hWnd, SB_VERT)) << "nothing to scroll";
    info.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
    SetScrollInfo(w.m_hWnd, SB_VERT, info, true);
    EXPECT_TRUE(IsScrollBarShown(w.m_hWnd, SB_VERT)) << "kept, disabled";
    ShowScrollBar(w.m_hWnd, SB_BOTH, false);
    EXPECT_FALSE(IsScrollBarShown(w.m_hWnd, SB_VERT));

    int lo = -1, hi = -1;
    // The horizontal bar was never given a range, so this reads the defaults.
    ASSERT_TRUE(GetScrollRange(w.m_hWnd, SB_HORZ, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100) << "the platform's default range";
}

TEST_F(ScrollBarTest, APressOnTheBarSendsTheWindowItsRequests)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = 99;
    info.nPage = 50; // the thumb takes half of the 84-pixel track
    SetScrollInfo(w.m_hWnd, SB_VERT, info, false);
    int x = 200 - 8;
    ScrollBarTracker tracker;
    EXPECT_FALSE(tracker.Press(w.m_hWnd, { 10, 10 })) << "not on the bar";
    // With 16-pixel arrows, y 5 is on the upper arrow and y 110 on the lower one, which starts at
    // 100.
    ASSERT_TRUE(tracker.Press(w.m_hWnd, { x, 5 }));
    tracker.Release({ x, 5 });
    ASSERT_TRUE(tracker.Press(w.m_hWnd, { x, 110 }));
    tracker.Release({ x, 110 });
    // The thumb covers 16 to 57, so y 90 is on the track below it.
    ASSERT_TRUE(tracker.Press(w.m_hWnd, { x, 90 })); // the track below the thumb
    tracker.Release({ x, 90 });
    ASSERT_TRUE(tracker.Press(w.m_hWnd, { x, 20 })); // on the thumb
    // The grip is 20 - 16 = 4 pixels into the thumb, so it now starts at 37: 21 of 42 pixels,
    // position 25.
    tracker.Move({ x, 41 }); // half its travel down
    tracker.Move({ x, 300 });
    // The point has not moved since the last Move, so no third SB_THUMBTRACK is expected.
    tracker.Release({ x, 300 });
    using R = std::pair<WORD, int>;
    std::vector<R> expected { R { SB_LINEUP, 0 }, R { SB_ENDSCROLL, 0 }, R { SB_LINEDOWN, 0 }, R { SB_ENDSCROLL, 0 },
        R { SB_PAGEDOWN, 0 }, R { SB_ENDSCROLL, 0 }, R { SB_THUMBTRACK, 25 }, R { SB_THUMBTRACK, 50 },
        R { SB_THUMBPOSITION, 50 }, R { SB_ENDSCROLL, 0 } };
    EXPECT_EQ(w.requests, expected);
}

} // namespace
} // namespace plat
