/*
 * Drives CWnd objects on windows made for each test and checks which handler gets a message and in
 * what order. The handlers and pre-translation hooks record themselves through Note in one list of
 * strings, so a single comparison can cover both the choice of handler and the order. The fixture
 * points g_calls at the current test's list in SetUp and resets it in TearDown. Simulated clicks
 * and keys are pushed first and then pumped, and the list is compared after that. Messages that a
 * test sends directly with SendMessage need no pump.
 */
#include "platform/ui/cwnd.h"

#include "platform/ui/button.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/win_app.h"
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
using testing::UiTestEnvironment;

// Borrowed pointer to the running test's list; null outside SetUp and TearDown, so handlers can
// reach the list without knowing the fixture.
std::vector<std::string>* g_calls = nullptr;

void Note(std::string what)
{
    // With no current list the note is dropped, so a handler running outside a test never writes
    // to a destroyed vector.
    if (g_calls)
        g_calls->push_back(std::move(what));
}

class Base : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        // Built once, on the first call, and chained to the base map, where a message without an
        // entry here is looked up next. The base call has to be qualified: a plain virtual call
        // would come back to the most derived override and re-enter this initialisation.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Message(WM_USER + 1, &Base::OnOne),
            on::Message(WM_USER + 2, &Base::OnTwo),
            on::Command(500, &Base::OnCommand500),
            on::CommandRange(600, 609, &Base::OnRange),
            on::CtlColor(&Base::OnCtlColor),
        });
        return map;
    }
    // The colour handler returns this brush's address as the message result, so it has to outlive
    // the message; a member does.
    Brush parentBrush = Brush::CreateSolidBrush(RGB(1, 2, 3));

private:
    LRESULT OnOne(WPARAM, LPARAM)
    {
        Note("base:1");
        return 1;
    }
    LRESULT OnTwo(WPARAM, LPARAM)
    {
        Note("base:2");
        return 2;
    }
    void OnCommand500() { Note("base:500"); }
    void OnRange(UINT id) { Note("base:range" + std::to_string(id)); }
    const Brush* OnCtlColor(DC*, HWND, UINT kind)
    {
        // The kind comes from the message that was sent: WM_CTLCOLOREDIT arrives as 1 and
        // WM_CTLCOLORSTATIC as 6.
        Note("parent:ctlcolor" + std::to_string(kind));
        return &parentBrush;
    }
};

class Derived : public Base {
public:
    const MessageMap& GetMessageMap() const override
    {
        // Only WM_USER + 2 is replaced here; WM_USER + 1 is still found through Base's map.
        static const MessageMap map(&Base::GetMessageMap(), { on::Message(WM_USER + 2, &Derived::OnTwo) });
        return map;
    }

private:
    LRESULT OnTwo(WPARAM, LPARAM)
    {
        Note("derived:2");
        // Default goes to the window's underlying procedure and not to Base::OnTwo, so "base:2" is
        // never noted. That procedure answers 0, which makes the result 20.
        return 20 + Default();
    }
};

// A button class that takes its own click and its own colours.
class SelfClickingButton : public CButton {
public:
    // Switches the handler between answering with its own brush and declining with null.
    bool ownColours = true;
    Brush brush = Brush::CreateSolidBrush(RGB(9, 9, 9));
    const MessageMap& GetMessageMap() const override
    {
        // The two reflected entries answer messages that the parent received about this button,
        // while the LButtonDown entry takes a message sent to the button itself.
        static const MessageMap map(&CButton::GetMessageMap(), {
            on::ControlReflect(BN_CLICKED, &SelfClickingButton::OnClicked),
            on::CtlColorReflect(&SelfClickingButton::CtlColor),
            on::LButtonDown(&SelfClickingButton::OnLButtonDown),
        });
        return map;
    }

private:
    void OnClicked() { Note("button:clicked"); }
    const Brush* CtlColor(DC*, UINT kind)
    {
        Note("button:ctlcolor" + std::to_string(kind));
        // Null means "no answer", and the question then goes on to the parent's own colour
        // handler.
        return ownColours ? &brush : nullptr;
    }
    void OnLButtonDown(UINT, Point)
    {
        Note("button:down");
        Default(); // the button's own press: capture and push
    }
};

class CWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but the static keeps the class registration to one per
        // process.
        static bool registered = RegisterClass({ 0, nullptr, nullptr, Brush(), u"MapWindow" });
        (void)registered;
        g_calls = &calls;
    }
    void TearDown() override { g_calls = nullptr; }

    UiTestEnvironment env;
    std::vector<std::string> calls;
};

TEST_F(CWndTest, TheMostDerivedEntryWinsAndDefaultGoesToTheWindowsPreviousProcedure)
{
    Derived w;
    ASSERT_TRUE(w.CreateEx(0, u"MapWindow", u"abc", WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0));
    EXPECT_EQ(w.SendMessage(WM_USER + 1), 1);
    EXPECT_EQ(w.SendMessage(WM_USER + 2), 20) << "Default of a message the class procedure ignores is 0";
    EXPECT_EQ(calls, std::vector<std::string>({ "base:1", "derived:2" }));
    EXPECT_EQ(w.SendMessage(WM_GETTEXTLENGTH), 3) << "unmapped messages reach DefWindowProc";

    // Commands are matched on the low word of wParam. 605 lies inside 600 to 609, 610 is one past
    // the end and leaves no note, and so four sends give three entries.
    calls.clear();
    w.SendMessage(WM_COMMAND, MAKEWPARAM(500, 0), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(605, 0), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(610, 0), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(500, 1), 0); // an accelerator is a command too
    EXPECT_EQ(calls, std::vector<std::string>({ "base:500", "base:range605", "base:500" }));
}

TEST_F(CWndTest, ASubclassedControlKeepsItsBehaviourUnderTheNewClass)
{
    Base parent;
    ASSERT_TRUE(parent.CreateEx(0, u"MapWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr, 0));
    // The button covers 10 to 60 across and 10 to 30 down in a borderless parent at the screen
    // origin, so the clicks at (20, 20) land on it. Its id 500 is the one that Base maps to
    // OnCommand500.
    HWND button = CreateWindowEx(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent.m_hWnd, 500);
    ASSERT_TRUE(button);
    // Kept to prove below that unsubclassing puts back exactly the procedure the control had
    // before.
    WNDPROC original = GetWindowProc(button);
    {
        SelfClickingButton wrapper;
        ASSERT_TRUE(wrapper.SubclassWindow(button));
        EXPECT_EQ(CWnd::FromHandlePermanent(button), &wrapper);
        PushClick({ 20, 20 });
        PumpPending();
        // The press reached the subclass first, the button still clicked,
        // and the click notification went back to the button itself.
        EXPECT_EQ(calls, std::vector<std::string>({ "button:down", "button:clicked" }));
        // Needed before the scope ends: destroying an object that is still attached destroys its
        // window too, and the second half of the test clicks this button again.
        wrapper.UnsubclassWindow();
        EXPECT_EQ(GetWindowProc(button), original);
    }
    EXPECT_TRUE(IsWindow(button)) << "an unsubclassed control outlives the object";
    calls.clear();
    PushClick({ 20, 20 });
    PumpPending();
    EXPECT_EQ(calls, std::vector<std::string>({ "base:500" })) << "without the subclass the parent hears the click";
}

TEST_F(CWndTest, ColoursAskedOfTheParentGoFirstToTheControl)
{
    Base parent;
    ASSERT_TRUE(parent.CreateEx(0, u"MapWindow", u"", WS_POPUP, { 0, 0, 200, 200 }, nullptr, 0));
    SelfClickingButton button;
    ASSERT_TRUE(button.Create(u"", WS_CHILD | BS_OWNERDRAW, { 0, 0, 10, 10 }, parent.m_hWnd, 1));
    // The message carries a DC in wParam as a painting control would send it; the handlers here
    // ignore it.
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    LRESULT brush = parent.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc.get()), PtrToLParam(button.m_hWnd));
    EXPECT_EQ(reinterpret_cast<const Brush*>(brush), &button.brush);
    button.ownColours = false;
    // The button is asked first and declines, so the same question leaves two notes, one from the
    // button and one from the parent.
    brush = parent.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.get()), PtrToLParam(button.m_hWnd));
    EXPECT_EQ(reinterpret_cast<const Brush*>(brush), &parent.parentBrush);
    EXPECT_EQ(calls, std::vector<std::string>({ "button:ctlcolor1", "button:ctlcolor6", "parent:ctlcolor6" }));
}

TEST_F(CWndTest, FromHandleWrapsWindowsWithoutAnObject)
{
    // Created by the plain function, so no CWnd object handles this window's messages.
    HWND plain = CreateWindowEx(0, u"MapWindow", u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    CWnd* wrapper = CWnd::FromHandle(plain);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(CWnd::FromHandle(plain), wrapper);
    // The wrapper only carries the handle; the permanent lookup counts just objects that created
    // or subclassed the window.
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(wrapper->GetWindowText(), u"plain");
    wrapper->MoveWindow(5, 6, 20, 30);
    Rect r;
    GetWindowRect(plain, &r);
    // MoveWindow takes a size while Rect holds edges: 5 + 20 = 25 and 6 + 30 = 36.
    EXPECT_EQ(r, Rect({ 5, 6, 25, 36 }));
    DestroyWindow(plain);
    EXPECT_EQ(wrapper->m_hWnd, nullptr) << "a stale wrapper no longer names the window";
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

// Pre-translation: the application's hook, then each window from the
// message's own up to its top-level window.
class Eater : public CWnd {
public:
    explicit Eater(std::string name, UINT eats) : m_name(std::move(name)), m_eats(eats) { }
    bool PreTranslateMessage(MSG* msg) override
    {
        // Other messages, such as paints and key releases, pass without a note, which keeps the
        // recorded list down to the key presses.
        if (msg->message != WM_KEYDOWN)
            return false;
        Note(m_name + ":pre");
        // True stops the message before dispatch, so OnKeyDown does not run for the eaten key.
        return msg->wParam == m_eats;
    }
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), { on::KeyDown(&Eater::OnKeyDown) });
        return map;
    }

private:
    void OnKeyDown(UINT vk, UINT, UINT) { Note(m_name + ":key" + std::to_string(vk)); }
    std::string m_name;
    UINT m_eats;
};

class RightClickEater : public CWinApp {
public:
    bool PreTranslateMessage(MSG* msg) override
    {
        // Both halves of the click are taken, so a window sees neither the press nor the release.
        if (msg->message == WM_RBUTTONDOWN || msg->message == WM_RBUTTONUP)
            return true;
        return CWinApp::PreTranslateMessage(msg);
    }
};

TEST_F(CWndTest, EveryLoopOffersMessagesToTheApplicationAndTheWindowsOnTheWay)
{
    Eater top("top", VK_F1), child("child", VK_F2);
    ASSERT_TRUE(top.CreateEx(0, u"MapWindow", u"", WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, u"MapWindow", u"", WS_CHILD | WS_VISIBLE, { 0, 0, 50, 50 }, top.m_hWnd, 1));
    // The keys go to the focused window, so the walk starts at the child and moves up to top.
    child.SetFocus();
    testing::PushKeyPress(VK_F1);
    testing::PushKeyPress(VK_F2);
    testing::PushKeyPress(VK_F3);
    PumpPending();
    // F1 passes the child and is eaten by top (two notes), F2 is eaten by the child (one note),
    // and F3 is eaten by neither, so after two notes it is dispatched to the child as key 114.
    EXPECT_EQ(calls,
        std::vector<std::string>({ "child:pre", "top:pre", "child:pre", "child:pre", "top:pre", "child:key114" }));

    // An application object sees every message first: here it takes the
    // right clicks of every window.
    RightClickEater app;
    class RightClicks : public CWnd {
    public:
        int count = 0;
        const MessageMap& GetMessageMap() const override
        {
            static const MessageMap map(&CWnd::GetMessageMap(), { on::RButtonDown(&RightClicks::OnRButtonDown) });
            return map;
        }
        void OnRButtonDown(UINT, Point) { ++count; }
    } target;
    // Placed to the right of top, which ends at x = 100, so the click at (350, 50) can only hit
    // this window.
    ASSERT_TRUE(target.CreateEx(0, u"MapWindow", u"", WS_POPUP | WS_VISIBLE, { 300, 0, 400, 100 }, nullptr, 0));
    PushClick({ 350, 50 }, MouseButton::Right);
    PumpPending();
    EXPECT_EQ(target.count, 0);
    EXPECT_EQ(GetApp(), &app);
}

TEST_F(CWndTest, ARunningApplicationIdlesUntilItQuits)
{
    class IdleApp : public CWinApp {
    public:
        int idles = 0;
        bool InitInstance() override
        {
            PostMessage(nullptr, WM_USER, 0, 0);
            return true;
        }
        bool OnIdle(long count) override
        {
            ++idles;
            // The third idle call asks to quit. It may still return true to request more idle
            // time, but the count of exactly 3 shows that the loop takes the quit before idling
            // again, and 7 comes back as the result of the run.
            if (idles == 3)
                PostQuitMessage(7);
            return count < 5;
        }
    } app;
    EXPECT_EQ(RunApplication(app), 7);
    EXPECT_EQ(app.idles, 3);
}

} // namespace
} // namespace plat
