/*
 * Tests the path from pushed events to the messages a window handles: capture, double clicks,
 * caption drags, focus, key state, hit testing and activation. The tests push events or queue
 * screen steps, call PumpPending to have them taken and handled, and compare the text log of an
 * InputWindow with the expected lines. The fixture makes two pop-ups apart from each other, left
 * from x 0 to 100 and right from 200 to 300, so a point tells which window should get an event.
 * Pushed events reach the log after pumping, while direct calls such as SetFocus and
 * ReleaseCapture log at once.
 */
#include "platform/ui/input.h"

#include "platform/ui/button.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PumpPending;
using testing::PushClick;
using testing::PushKey;
using testing::PushMouse;
using testing::UiTestEnvironment;

// Writes down the mouse, focus and capture messages it gets; captures the
// mouse on a press when asked to.
class InputWindow : public CWnd {
public:
    // One entry per handled message, in the order the handlers ran. Mouse entries hold client
    // coordinates.
    std::vector<std::string> log;
    bool captureOnPress = false;
    // Off by default, so focus changes that come with activation do not disturb the logs of other
    // tests.
    bool logFocus = false;
    bool logMoves = false;
    // Height from the top of the client area; 0 means no band.
    int captionBand = 0; // a press in this top band drags the window

    const MessageMap& GetMessageMap() const override
    {
        // Chained to the map of CWnd, which serves the messages not listed here. Command 77 is the
        // id of the push button one test creates.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::LButtonDown(&InputWindow::OnLButtonDown),
            on::LButtonUp(&InputWindow::OnLButtonUp),
            on::LButtonDblClk(&InputWindow::OnLButtonDblClk),
            on::MouseMove(&InputWindow::OnMouseMove),
            on::CaptureChanged(&InputWindow::OnCaptureChanged),
            on::SetFocus(&InputWindow::OnSetFocus),
            on::KillFocus(&InputWindow::OnKillFocus),
            on::KeyDown(&InputWindow::OnKeyDown),
            on::Char(&InputWindow::OnChar),
            on::NcHitTest(&InputWindow::OnNcHitTest),
            on::Move(&InputWindow::OnMove),
            on::Command(77, &InputWindow::OnButton),
        });
        return map;
    }

    static std::string At(const char* what, Point p) { return std::string(what) + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

private:
    void OnLButtonDown(UINT, Point p)
    {
        log.push_back(At("down", p));
        if (captureOnPress)
            SetCapture();
    }
    void OnLButtonUp(UINT, Point p) { log.push_back(At("up", p)); }
    void OnLButtonDblClk(UINT, Point p) { log.push_back(At("dblclk", p)); }
    // The word depends on the MK_LBUTTON flag, so the log also checks the key flags that came with
    // the move.
    void OnMouseMove(UINT flags, Point p) { log.push_back(At(flags & MK_LBUTTON ? "drag" : "move", p)); }
    void OnCaptureChanged(HWND) { log.push_back("capture-lost"); }
    void OnSetFocus(HWND)
    {
        if (logFocus)
            log.push_back("setfocus");
    }
    void OnKillFocus(HWND)
    {
        if (logFocus)
            log.push_back("killfocus");
    }
    void OnKeyDown(UINT vk, UINT, UINT) { log.push_back("key" + std::to_string(vk)); }
    void OnChar(UINT ch, UINT, UINT) { log.push_back("char" + std::to_string(ch)); }
    void OnMove(int x, int y)
    {
        if (logMoves)
            log.push_back(At("moved", { x, y }));
    }
    void OnButton() { log.push_back("clicked"); }
    LRESULT OnNcHitTest(Point screen)
    {
        // The default is asked first, so that hits other than the client area keep their code. The
        // point arrives in screen coordinates and has to be converted before it is compared with
        // the band. With a band of 0 no client point qualifies, as its y is at least 0.
        LRESULT hit = Default();
        Point p = screen;
        ScreenToClient(&p);
        if (hit == HTCLIENT && p.y < captionBand)
            return HTCAPTION;
        return hit;
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the static registers the class once for the whole run.
        static bool registered = RegisterClass({ CS_DBLCLKS, nullptr, nullptr, Brush(), u"InputWindow" });
        (void)registered;
        ASSERT_TRUE(left.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr, 0));
        ASSERT_TRUE(right.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 }, nullptr, 0));
        // Takes out what creating the windows left in the queue, so each test starts with empty
        // logs.
        PumpPending();
        left.log.clear();
        right.log.clear();
    }

    // Declared before the windows, so it is built before them and destroyed after them.
    UiTestEnvironment env;
    InputWindow left;
    InputWindow right;
};

TEST_F(InputTest, CaptureIsReleasedByAButtonUpOutsideTheWindow)
{
    // The press at (10,10) lies in left, which captures the mouse. The release at x 250 is outside
    // its 0 to 100, so the capture must go, but after the up was handled: capture-lost comes last.
    left.captureOnPress = true;
    PushMouse(InputKind::ButtonDown, { 10, 10 });
    PushMouse(InputKind::MouseMove, { 250, 50 });
    PushMouse(InputKind::ButtonUp, { 250, 50 });
    PumpPending();
    // Everything went to the capture window, in its client coordinates.
    EXPECT_EQ(left.log, std::vector<std::string>({ "down(10,10)", "drag(250,50)", "up(250,50)", "capture-lost" }));
    EXPECT_TRUE(right.log.empty());
    EXPECT_EQ(GetCapture(), nullptr);

    // The next move goes to the window under the pointer again.
    PushMouse(InputKind::MouseMove, { 251, 50 });
    PumpPending();
    // Screen x 251 less right's left edge at 200 gives 51.
    EXPECT_EQ(right.log, std::vector<std::string>({ "move(51,50)" }));
}

TEST_F(InputTest, CaptureStaysAfterAButtonUpInsideUntilReleased)
{
    left.captureOnPress = true;
    // The release falls inside left, so nothing schedules the end of the capture.
    PushClick({ 10, 10 });
    PushMouse(InputKind::MouseMove, { 250, 50 });
    PumpPending();
    EXPECT_EQ(GetCapture(), left.m_hWnd);
    // Logged as a move and not a drag, because no button is down any more; the capture alone
    // brings it to left.
    EXPECT_EQ(left.log.back(), "move(250,50)");
    EXPECT_TRUE(right.log.empty());
    // Sends WM_CAPTURECHANGED directly, so the log can be read without pumping.
    ReleaseCapture();
    EXPECT_EQ(left.log.back(), "capture-lost");
}

TEST_F(InputTest, APushButtonClicksOnlyWhenReleasedOverIt)
{
    CButton button;
    ASSERT_TRUE(button.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, { 10, 10, 60, 30 }, left.m_hWnd, 77));
    PushClick({ 20, 20 });
    PumpPending();
    // The button took the mouse messages itself, so its parent logs nothing but the command.
    EXPECT_EQ(left.log, std::vector<std::string>({ "clicked" }));
    EXPECT_EQ(GetCapture(), nullptr);

    left.log.clear();
    PushMouse(InputKind::ButtonDown, { 20, 20 });
    PushMouse(InputKind::MouseMove, { 250, 50 });
    PumpPending();
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u) << "popped out while the pointer is away";
    // The button still has the capture, so the release goes to it and not to right, and being
    // outside it gives no command.
    PushMouse(InputKind::ButtonUp, { 250, 50 });
    PumpPending();
    EXPECT_TRUE(left.log.empty());
    EXPECT_TRUE(right.log.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndThePlace)
{
    struct Case {
        const char* name;
        int secondDelayMs;
        Point second;
        // Checked against the first entry logged after the second press.
        const char* expected;
    } cases[] = {
        { "quick, same place", 100, { 10, 10 }, "dblclk(10,10)" },
        { "too late", 501, { 10, 10 }, "down(10,10)" },
        { "too far", 100, { 14, 10 }, "down(14,10)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test clock stands in for real time, so the delays do not depend on how fast the test
        // runs.
        env.clock->Advance(1000); // forget earlier clicks
        PushClick({ 10, 10 });
        PumpPending();
        left.log.clear();
        env.clock->Advance(c.secondDelayMs);
        // Pushed singly, since PushClick would put a move in front and the press would not be the
        // first entry.
        PushMouse(InputKind::ButtonDown, c.second);
        PushMouse(InputKind::ButtonUp, c.second);
        PumpPending();
        ASSERT_FALSE(left.log.empty());
        EXPECT_EQ(left.log.front(), c.expected);
    }
    // A class without CS_DBLCLKS gets two presses.
    RegisterClass({ 0, nullptr, nullptr, Brush(), u"NoDoubleClicks" });
    InputWindow plain;
    ASSERT_TRUE(plain.CreateEx(0, u"NoDoubleClicks", u"", WS_POPUP | WS_VISIBLE, { 400, 0, 500, 100 }, nullptr, 0));
    PushClick({ 410, 10 });
    PushClick({ 410, 10 });
    PumpPending();
    // Counted and not compared as a whole, because the log holds moves and releases as well. Two
    // plain presses mean no double click was made of them.
    EXPECT_EQ(std::count(plain.log.begin(), plain.log.end(), "down(10,10)"), 2);
}

TEST_F(InputTest, CaptionBandDragsABorderlessWindow)
{
    // The press at y 20 is inside the band and becomes HTCAPTION; the later one is below it.
    left.captionBand = 37;
    left.logMoves = true;
    // StartCaptionDrag needs the button still down in the device state when the press is handled,
    // so the release must not have been pushed ahead of it.
    env.screen->Enqueue(ui_step::Drag({ 50, 20 }, { 90, 50 }));
    PumpPending();
    Rect r;
    left.GetWindowRect(&r);
    // The pointer went 40 right and 30 down, and the window from (0,0) with it; its size stays 100
    // by 100.
    EXPECT_EQ(r, Rect({ 40, 30, 140, 130 }));
    EXPECT_EQ(left.log.back(), "moved(40,30)");
    EXPECT_EQ(std::count_if(left.log.begin(), left.log.end(), [](const std::string& s) { return s.rfind("down", 0) == 0; }), 0)
        << "a press on the caption is not a client press";

    // Below the band a press is the window's own.
    left.log.clear();
    env.screen->Enqueue(ui_step::Drag({ 60, 100 }, { 100, 120 }));
    PumpPending();
    left.GetWindowRect(&r);
    EXPECT_EQ(r, Rect({ 40, 30, 140, 130 }));
    // Entry 0 is the move that leads up to the press. The window now starts at (40,30), so
    // (60,100) becomes (20,70), and y 70 is below the band of 37.
    EXPECT_EQ(left.log.at(1), "down(20,70)");
}

TEST_F(InputTest, ACaptionedWindowDragsByItsTitleAndClosesByItsBox)
{
    InputWindow framed;
    ASSERT_TRUE(framed.CreateEx(0, u"InputWindow", u"Title", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
        { 300, 300, 500, 400 }, nullptr, 0));
    // This window has a real caption, so the default hit test finds it without a band. The drag of
    // 10 right and 20 down takes it from (300,300) to (310,320).
    env.screen->Enqueue(ui_step::Drag({ 350, 310 }, { 360, 330 }));
    PumpPending();
    Rect r;
    framed.GetWindowRect(&r);
    EXPECT_EQ(r.left, 310);
    EXPECT_EQ(r.top, 320);
    // The close box sits at the right of the caption.
    PushClick({ r.right - 10, r.top + 10 });
    PumpPending();
    EXPECT_FALSE(IsWindow(framed.m_hWnd)) << "the default for WM_CLOSE destroys the window";
}

TEST_F(InputTest, FocusMovesWithItsMessagesAndKeysFollowIt)
{
    // Creating the windows may have given one of them the focus; without this the next call might
    // not return null.
    SetFocus(nullptr);
    left.logFocus = right.logFocus = true;
    EXPECT_EQ(left.SetFocus(), nullptr);
    EXPECT_EQ(GetFocus(), left.m_hWnd);
    EXPECT_EQ(left.log, std::vector<std::string>({ "setfocus" }));
    // This both activates right and moves the focus, yet left must log a single killfocus.
    right.SetFocus();
    EXPECT_EQ(left.log, std::vector<std::string>({ "setfocus", "killfocus" }));
    EXPECT_EQ(right.log, std::vector<std::string>({ "setfocus" }));
    EXPECT_EQ(GetActiveWindow(), right.m_hWnd);

    PushKey('B', true);
    PushKey('B', false);
    PumpPending();
    // 66 is the key code of B, and 98 the letter b typed without Shift. The release adds nothing,
    // as key-ups are not logged.
    EXPECT_EQ(right.log, std::vector<std::string>({ "setfocus", "key66", "char98" }));

    // A disabled window neither keeps nor takes the focus.
    right.EnableWindow(false);
    // Disabling the window that has the focus takes the focus from it at once, without pumping.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(right.log.back(), "killfocus");
    // Refused because the window is disabled; null is returned and the focus stays empty.
    EXPECT_EQ(SetFocus(right.m_hWnd), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTakenAndAsyncStateTheDevice)
{
    left.SetFocus();
    left.logFocus = true;
    PushKey(VK_SHIFT, true);
    // PushInput changes the device state itself, before any message is taken.
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "not taken yet";
    PushKey('A', true);
    PumpPending();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    // VK_SHIFT was pushed, but SetKey marks the left-hand key along with it.
    EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
    // Shift, key 16, types no character; A gives 65 for both the key and the capital letter.
    EXPECT_EQ(left.log, std::vector<std::string>({ "key16", "key65", "char65" })) << "Shift+A types A";
    PushKey('A', false);
    PushKey(VK_SHIFT, false);
    PumpPending();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);

    // Toggle bit: set after an odd number of presses.
    std::int16_t before = GetKeyState(VK_CAPITAL) & 1;
    testing::PushKeyPress(VK_CAPITAL);
    PumpPending();
    // One press flips the toggle once, and the release leaves it; the second press flips it back.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
    testing::PushKeyPress(VK_CAPITAL);
    PumpPending();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);

    // Ctrl+N types its control code (14); mouse messages carry the keys.
    left.log.clear();
    PushKey(VK_CONTROL, true);
    testing::PushKeyPress('N');
    PushMouse(InputKind::MouseMove, { 5, 6 });
    PushKey(VK_CONTROL, false);
    PumpPending();
    // N is the 14th letter, hence control code 14. The move is logged as a move because the held
    // key is Ctrl and not a mouse button.
    EXPECT_EQ(left.log, std::vector<std::string>({ "key17", "key78", "char14", "move(5,6)" }));
    // Releasing Ctrl was the last event. It has no log entry, so the current message is checked
    // instead.
    EXPECT_EQ(GetCurrentMessage().message, WM_KEYUP);
}

TEST_F(InputTest, AltF4ClosesTheTopLevelWindowUnlessItSwallowsTheKey)
{
    class Swallower : public InputWindow {
    public:
        const MessageMap& GetMessageMap() const override
        {
            // Chained to the map of InputWindow, so the other messages are still logged. The
            // handler does not call the default, which is what would close the window.
            static const MessageMap map(&InputWindow::GetMessageMap(), { on::SysKeyDown(&Swallower::OnSysKey) });
            return map;
        }
        void OnSysKey(UINT, UINT, UINT) { log.push_back("swallowed"); }
    };
    Swallower guarded;
    ASSERT_TRUE(guarded.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 200, 100, 300 }, nullptr, 0));
    guarded.SetFocus();
    // With Alt down, F4 arrives as WM_SYSKEYDOWN, the message the handler above takes.
    env.screen->Enqueue(ui_step::Keys({ VK_MENU, VK_F4 }));
    PumpPending();
    EXPECT_TRUE(IsWindow(guarded.m_hWnd));
    // Searched for and not compared as a whole, since the press of Alt is a WM_SYSKEYDOWN too and
    // may add its own entry.
    EXPECT_NE(std::find(guarded.log.begin(), guarded.log.end(), "swallowed"), guarded.log.end());

    left.SetFocus();
    env.screen->Enqueue(ui_step::Keys({ VK_MENU, VK_F4 }));
    // Nothing in left handles the system key, so the default closes the window and it is
    // destroyed.
    PumpPending();
    EXPECT_FALSE(IsWindow(left.m_hWnd));
}

TEST_F(InputTest, MouseInputSkipsTransparentAndDisabledChildren)
{
    InputWindow child;
    ASSERT_TRUE(child.CreateEx(0, u"InputWindow", u"", WS_CHILD | WS_VISIBLE, { 10, 10, 50, 50 }, left.m_hWnd, 5));
    CWnd label; // statics let the mouse through
    ASSERT_TRUE(label.Create(u"Static", u"label", WS_CHILD | WS_VISIBLE, { 60, 10, 90, 50 }, left.m_hWnd, 6));
    PushClick({ 20, 20 });
    PushClick({ 70, 20 });
    PumpPending();
    // The child starts at (10,10), so (20,20) on the screen is (10,10) in it. PushClick sends a
    // move before the press.
    EXPECT_EQ(child.log, std::vector<std::string>({ "move(10,10)", "down(10,10)", "up(10,10)" }));
    // The label answers the hit test as transparent, so the point falls to its parent.
    EXPECT_EQ(left.log, std::vector<std::string>({ "move(70,20)", "down(70,20)", "up(70,20)" }));

    // Disabled, the child ends the search among the children and left is asked next.
    child.EnableWindow(false);
    child.log.clear();
    left.log.clear();
    PushClick({ 22, 20 });
    PumpPending();
    EXPECT_TRUE(child.log.empty());
    EXPECT_EQ(left.log, std::vector<std::string>({ "move(22,20)", "down(22,20)", "up(22,20)" }));

    // A disabled pop-up over a window lets the input through, as a tooltip.
    InputWindow tip;
    // Covers the point (70,20), is disabled and owns nothing, so the hit test goes on to left
    // beneath it.
    ASSERT_TRUE(tip.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE | WS_DISABLED, { 60, 10, 95, 40 }, nullptr, 0));
    left.log.clear();
    PushClick({ 70, 20 });
    PumpPending();
    EXPECT_TRUE(tip.log.empty());
    // The previous press on left was at x 22, 48 pixels away, so this one is a plain press and no
    // double click.
    EXPECT_EQ(left.log, std::vector<std::string>({ "move(70,20)", "down(70,20)", "up(70,20)" }));

    // A disabled window that owns an enabled one (a modal dialog's owner)
    // takes nothing, and nothing below it does either.
    InputWindow below;
    ASSERT_TRUE(below.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 500, 100, 600 }, nullptr, 0));
    InputWindow owner;
    // Has the same rectangle as below, so a click that passed through would show up in the other
    // log.
    ASSERT_TRUE(owner.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 500, 100, 600 }, nullptr, 0));
    InputWindow modal;
    ASSERT_TRUE(modal.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 300, 500, 400, 600 }, owner.m_hWnd, 0));
    // The owner now is disabled while its pop-up is visible and enabled, which is the case where
    // the hit test gives up instead of looking further down.
    owner.EnableWindow(false);
    PumpPending();
    // Cleared after pumping, so what setting up the windows caused does not count.
    owner.log.clear();
    below.log.clear();
    PushClick({ 50, 550 });
    PumpPending();
    EXPECT_TRUE(owner.log.empty());
    EXPECT_TRUE(below.log.empty());
}

TEST_F(InputTest, APressActivatesItsTopLevelWindowAndBringsItToTheTop)
{
    InputWindow cover;
    ASSERT_TRUE(cover.CreateEx(0, u"InputWindow", u"", WS_POPUP | WS_VISIBLE, { 50, 0, 150, 100 }, nullptr, 0));
    EXPECT_EQ(GetActiveWindow(), cover.m_hWnd);
    // The point (60,10) lies in both left and cover, so it shows which of the two is on top.
    EXPECT_EQ(WindowFromPoint({ 60, 10 }), cover.m_hWnd);
    // This point lies in left but not in cover, which starts at x 50.
    PushClick({ 10, 10 });
    PumpPending();
    EXPECT_EQ(GetActiveWindow(), left.m_hWnd);
    // The same point now finds left, so the press raised it as well as activating it.
    EXPECT_EQ(WindowFromPoint({ 60, 10 }), left.m_hWnd);
    // The activation also brought the focus; the test did not call SetFocus.
    EXPECT_EQ(GetFocus(), left.m_hWnd);
}

} // namespace
} // namespace plat
