/*
 * Tests what a button tells its parent window when it is pressed, drawn and focused. A parent
 * window turns the commands and draw requests it gets into short strings in one log. The tests
 * drive real buttons with simulated mouse input and focus calls, drain the queue, and compare the
 * whole log, so an extra or misplaced message fails them as surely as a missing one.
 */
#include "platform/ui/button.h"

#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushMouse;
using testing::PumpPending;

class Parent : public CWnd {
public:
    std::vector<std::string> log;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        // A control's notification carries its window in lp; commands without one stay out of the
        // log.
        if (message == WM_COMMAND && lp)
            log.push_back("command:" + std::to_string(HIWORD(wp)));
        if (message == WM_DRAWITEM) {
            auto* d = LParamToPtr<DRAWITEMSTRUCT>(lp);
            std::string action = d->itemAction == ODA_SELECT ? "select" : d->itemAction == ODA_FOCUS ? "focus" : "entire";
            log.push_back("draw:" + action + ((d->itemState & ODS_SELECTED) ? ":pushed" : "")
                + ((d->itemState & ODS_FOCUS) ? ":focus" : ""));
            return 1;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 }, nullptr, 0));
    }
    testing::UiTestEnvironment env;
    Parent parent;
};

TEST_F(ButtonTest, AnOwnerDrawnButtonHasItsChangesDrawnAtOnce)
{
    CButton b;
    ASSERT_TRUE(b.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, { 10, 10, 68, 33 }, parent.m_hWnd, 1));
    PumpPending();
    // Drops the requests of the first paint, which would otherwise stand before the ones under
    // test.
    parent.log.clear();
    PushMouse(InputKind::MouseMove, { 20, 20 });
    PushMouse(InputKind::ButtonDown, { 20, 20 });
    PumpPending();
    PushMouse(InputKind::ButtonUp, { 20, 20 });
    PumpPending();
    EXPECT_EQ(parent.log, (std::vector<std::string> { "draw:focus:focus", "draw:select:pushed:focus",
                              "draw:select:focus", "command:0" }));
    parent.log.clear();
    b.Invalidate();
    PumpPending();
    EXPECT_EQ(parent.log, (std::vector<std::string> { "draw:entire:focus" }));
}

TEST_F(ButtonTest, WithBsNotifyAButtonTellsFocusAndDoubleClicks)
{
    CButton b, other;
    ASSERT_TRUE(b.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_NOTIFY, { 10, 10, 68, 33 }, parent.m_hWnd, 1));
    // Created without BS_NOTIFY, so its own focus change adds nothing to the log.
    ASSERT_TRUE(other.Create(u"No", WS_CHILD | WS_VISIBLE, { 100, 10, 158, 33 }, parent.m_hWnd, 2));
    b.SetFocus();
    other.SetFocus();
    env.clock->Advance(1000);
    // The first click brings the focus back to b, hence the second BN_SETFOCUS; the next one
    // counts as a double click and so logs BN_DOUBLECLICKED before its plain click, code 0.
    PushClick({ 20, 20 });
    PushClick({ 20, 20 });
    PumpPending();
    std::vector<std::string> expected { "command:" + std::to_string(BN_SETFOCUS),
        "command:" + std::to_string(BN_KILLFOCUS), "command:" + std::to_string(BN_SETFOCUS), "command:0",
        "command:" + std::to_string(BN_DOUBLECLICKED), "command:0" };
    EXPECT_EQ(parent.log, expected);
}

} // namespace
} // namespace plat
