/*
 * Opens owner-drawn and text popup menus on a test screen and checks what they return, post, draw
 * and log. TrackPopupMenu does not return until the menu closes, so a test first queues its input
 * and checks with Then and afterwards calls Track; the queued steps run while the menu is up.
 * Owner and PictureMenu write to one shared log, whose order shows who measured and drew which
 * item. Flags on Owner decide whether it draws menu items itself, routes them to the menu object
 * or leaves them unanswered.
 */
#include "platform/ui/popup_menu.h"

#include "platform/ui/cmenu.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/win_app.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushKeyPress;
using testing::PushMouse;
using testing::PumpPending;
using testing::UiTestEnvironment;

constexpr COLORREF kNormal = RGB(0, 160, 0);
constexpr COLORREF kSelected = RGB(220, 0, 0);
constexpr COLORREF kInactive = RGB(90, 90, 90);

// Turns a draw request into a log entry such as "menu:102:select:selected": who drew, the item id,
// the action, then the state. An action other than ODA_SELECT is written as "entire".
std::string Describe(const char* who, const DRAWITEMSTRUCT* d)
{
    std::string s = std::string(who) + ":" + std::to_string(d->itemID);
    s += d->itemAction == ODA_SELECT ? ":select" : ":entire";
    if (d->itemState & ODS_SELECTED)
        s += ":selected";
    if (d->itemState & (ODS_GRAYED | ODS_DISABLED))
        s += ":inactive";
    return s;
}

// Fills the item with one flat colour per state, so that a single pixel tells a test which state
// was drawn. Inactive is tested first and wins over selected.
void Paint(const DRAWITEMSTRUCT* d)
{
    COLORREF c = (d->itemState & (ODS_GRAYED | ODS_DISABLED)) ? kInactive
        : (d->itemState & ODS_SELECTED)                        ? kSelected
                                                               : kNormal;
    d->hDC->FillRect(d->rcItem, Brush::CreateSolidBrush(c));
}

// A menu class of the system's kind: every item drawn by the object.
class PictureMenu : public CMenu {
public:
    std::vector<std::string>* log = nullptr;
    void MeasureItem(MEASUREITEMSTRUCT* m) override
    {
        // The item data is logged with the id, so "menu:measure:101:1" shows that the value given
        // to AppendMenu arrives here.
        log->push_back("menu:measure:" + std::to_string(m->itemID) + ":" + std::to_string(m->itemData));
        // This size differs from the 40 by 30 that Owner answers, and the menu adds the check-mark
        // width to the 60.
        m->itemWidth = 60;
        m->itemHeight = 20;
    }
    void DrawItem(DRAWITEMSTRUCT* d) override
    {
        log->push_back(Describe("menu", d));
        Paint(d);
    }
};

class Owner : public CWnd {
public:
    std::vector<std::string>* log = nullptr;
    // When set, the owner measures and draws menu items itself; when clear, it answers 0 and the
    // work falls to the menu object.
    bool drawsMenus = false;
    bool routesMenus = false; // takes every WM_DRAWITEM and hands menu items on
    std::vector<UINT> commands;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Message(WM_DRAWITEM, &Owner::OnDrawItem),
            on::Message(WM_MEASUREITEM, &Owner::OnMeasureItem),
            on::CommandRange(1, 0xFFFF, &Owner::OnCommand),
            on::Message(WM_INITMENUPOPUP, &Owner::OnInitMenuPopup),
            on::KillFocus(&Owner::OnKillFocus),
            on::KeyDown(&Owner::OnKeyDown),
        });
        return map;
    }

private:
    LRESULT OnDrawItem(WPARAM id, LPARAM lp)
    {
        auto* d = LParamToPtr<DRAWITEMSTRUCT>(lp);
        // This branch comes first and looks at neither the control type nor the id. It answers 1
        // whatever RouteDrawItem returns, although the drawing is done by the menu object.
        if (routesMenus) {
            CMenu::RouteDrawItem(d);
            return 1;
        }
        // Menu items arrive with a control id of 0; a nonzero id belongs to a child control.
        if (!drawsMenus || d->CtlType != ODT_MENU || id != 0)
            return 0;
        log->push_back(Describe("owner", d));
        Paint(d);
        return 1;
    }
    LRESULT OnMeasureItem(WPARAM, LPARAM lp)
    {
        auto* m = LParamToPtr<MEASUREITEMSTRUCT>(lp);
        // routesMenus plays no part here: with only that flag set, measuring is still left to the
        // menu object.
        if (!drawsMenus || m->CtlType != ODT_MENU)
            return 0;
        log->push_back("owner:measure:" + std::to_string(m->itemID));
        m->itemWidth = 40;
        m->itemHeight = 30;
        return 1;
    }
    void OnCommand(UINT id) { commands.push_back(id); }
    LRESULT OnInitMenuPopup(WPARAM, LPARAM)
    {
        log->push_back("owner:initmenupopup");
        return 0;
    }
    void OnKillFocus(HWND) { log->push_back("owner:killfocus"); }
    void OnKeyDown(UINT key, UINT, UINT) { log->push_back("owner:key" + std::to_string(key)); }
};

// The members are public because the steps of a TrackCase are plain lambdas that reach the fixture
// from outside the class.
class PopupMenuTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The log pointers are set before the window is created because the handlers write through
        // them without a null test.
        owner.log = &log;
        menu.log = &log;
        ASSERT_TRUE(owner.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 }, nullptr, 0));
        owner.SetFocus();
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 101, UINT_PTR(1)));
        ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 102, UINT_PTR(2)));
        ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 103, UINT_PTR(3)));
        ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 104, UINT_PTR(4)));
        PumpPending();
        // Entries caused by creating and focusing the window are dropped, so log[0] in a test is
        // the first thing that tracking the menu causes.
        log.clear();
    }

    // Steps run in the order they are queued. Many capture locals of the test by reference, so
    // they must have run before the test body ends.
    void Then(std::function<void()> step) { env.screen->Enqueue(ui_step::Call(std::move(step))); }
    // Works out the click point from the menu's actual layout, so it is called from queued steps,
    // while the menu is showing. With the menu at (100, 50), a frame of 2 and rows of 20, position
    // 1 covers y 72 to 92 and its centre is at 82.
    Point ItemCentre(UINT position)
    {
        Rect r;
        // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(GetMenuItemRect(owner.m_hWnd, menu.m_hMenu, position, &r));
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // Blocks until the menu closes, then checks that no menu window is left, however the menu
    // ended.
    int Track(UINT flags, int x = 100, int y = 50)
    {
        int result = menu.TrackPopupMenu(flags, x, y, &owner);
        EXPECT_EQ(TrackedMenuWindow(), nullptr);
        return result;
    }

    // Declared first and so destroyed last, after the owner window and the menu. The log in turn
    // outlives the two objects that point to it.
    UiTestEnvironment env;
    std::vector<std::string> log;
    Owner owner;
    PictureMenu menu;
};

TEST_F(PopupMenuTest, TheClickedCommandOfAnOwnerDrawnMenuIsReturned)
{
    Rect second;
    COLORREF hovered = 0, other = 0;
    Then([&] {
        ASSERT_TRUE(GetMenuItemRect(owner.m_hWnd, menu.m_hMenu, 1, &second));
        log.push_back("--hover");
        testing::PushMouse(InputKind::MouseMove, ItemCentre(1));
    });
    // The capture is a step of its own, so that the menu handles the mouse move and redraws the
    // item before the pixels are read.
    Then([&] {
        Bitmap screen = CaptureScreen();
        hovered = screen.Surface()->ValueToColor(screen.Surface()->GetValue(ItemCentre(1).x, ItemCentre(1).y));
        other = screen.Surface()->ValueToColor(screen.Surface()->GetValue(ItemCentre(0).x, ItemCentre(0).y));
        log.push_back("--click");
        PushClick(ItemCentre(1));
    });
    EXPECT_EQ(Track(TPM_RETURNCMD), 102);

    EXPECT_EQ(second.Width(), 60 + GetSystemMetrics(SM_CXMENUCHECK)) << "the check-mark space is added";
    EXPECT_EQ(second.Height(), 20);
    EXPECT_EQ(second.left, 100 + 2) << "at the point, inside the menu's frame";
    EXPECT_EQ(hovered, kSelected);
    EXPECT_EQ(other, kNormal);
    // The order is the point: the owner hears of the menu first, all items are measured before one
    // is drawn, and the hover redraws just the item that changed. The click adds no drawing
    // because its item is already selected.
    std::vector<std::string> expected { "owner:initmenupopup", "menu:measure:101:1", "menu:measure:102:2",
        "menu:measure:103:3", "menu:measure:104:4", "menu:101:entire", "menu:102:entire",
        "menu:103:entire:inactive", "menu:104:entire", "--hover", "menu:102:select:selected", "--click" };
    EXPECT_EQ(log, expected);
    PumpPending();
    EXPECT_TRUE(owner.commands.empty()) << "with TPM_RETURNCMD nothing is posted";
}

TEST_F(PopupMenuTest, AnOwnerThatAnswersDrawsTheItemsItself)
{
    owner.drawsMenus = true;
    Then([&] { PushKeyPress(VK_ESCAPE); });
    EXPECT_EQ(Track(TPM_RETURNCMD), 0);
    // Stops the test before log[5] is read. Entry 0 is the init message, 1 to 4 are the
    // measurements and 5 is the first drawn item.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[1], "owner:measure:101");
    EXPECT_EQ(log[5], "owner:101:entire");
    for (const std::string& entry : log)
        EXPECT_EQ(entry.rfind("menu:", 0), std::string::npos) << entry;
}

TEST_F(PopupMenuTest, AnOwnerThatTakesEveryDrawItemHandsMenuItemsOn)
{
    owner.routesMenus = true;
    Then([&] { PushKeyPress(VK_ESCAPE); });
    EXPECT_EQ(Track(TPM_RETURNCMD), 0);
    std::vector<std::string> drawn;
    // The prefix "menu:10" keeps the draw entries and drops the "menu:measure:" ones.
    for (const std::string& e : log)
        if (e.rfind("menu:10", 0) == 0)
            drawn.push_back(e);
    EXPECT_EQ(drawn, (std::vector<std::string> { "menu:101:entire", "menu:102:entire", "menu:103:entire:inactive",
                         "menu:104:entire" }));
    // Routing refuses items that are not a menu's, and a false result tells an owner that the item
    // is still its own to draw.
    DRAWITEMSTRUCT button;
    button.CtlType = ODT_BUTTON;
    EXPECT_FALSE(CMenu::RouteDrawItem(&button));
    DRAWITEMSTRUCT late;
    late.CtlType = ODT_MENU;
    EXPECT_FALSE(CMenu::RouteDrawItem(&late)) << "no menu shows now";
}

// One way to end a menu. The result is the command id with TPM_RETURNCMD, 0 when nothing was
// chosen, or 1 for a choice made without that flag; posted lists the commands the owner must
// receive afterwards. Empty steps leave only the closing Esc.
struct TrackCase {
    const char* name;
    UINT flags;
    std::function<void(PopupMenuTest&)> steps;
    int result;
    std::vector<UINT> posted;
};

class PopupMenuChoiceTest : public PopupMenuTest, public ::testing::WithParamInterface<int> { };

const std::vector<TrackCase>& Cases()
{
    static const std::vector<TrackCase> cases = {
        { "click posts the command", 0,
            [](PopupMenuTest& t) { PushClick(t.ItemCentre(0)); }, 1, { 101 } },
        { "Esc cancels", TPM_RETURNCMD, {}, 0, {} },
        { "a press outside cancels", TPM_RETURNCMD,
            [](PopupMenuTest&) { PushClick({ 390, 290 }); }, 0, {} },
        { "a grayed item is not chosen and the menu stays", TPM_RETURNCMD,
            [](PopupMenuTest& t) { PushClick(t.ItemCentre(2)); }, 0, {} },
        { "Down Down Enter chooses the second item", TPM_RETURNCMD,
            [](PopupMenuTest&) {
                // Nothing is selected when the menu opens, so the first Down selects item 101 and
                // the second moves on to 102.
                PushKeyPress(VK_DOWN);
                PushKeyPress(VK_DOWN);
                PushKeyPress(VK_RETURN);
            },
            102, {} },
        { "the right button chooses with TPM_RIGHTBUTTON", TPM_RETURNCMD | TPM_RIGHTBUTTON,
            [](PopupMenuTest& t) { PushClick(t.ItemCentre(3), MouseButton::Right); }, 104, {} },
        { "the right button does not choose without it", TPM_RETURNCMD,
            [](PopupMenuTest& t) { PushClick(t.ItemCentre(3), MouseButton::Right); }, 0, {} },
        { "a release outside keeps the menu open", TPM_RETURNCMD,
            [](PopupMenuTest& t) {
                // A release with no press before it must leave the menu open, so that the click
                // that follows still returns 101.
                PushMouse(InputKind::ButtonUp, { 390, 290 }, MouseButton::Right);
                PushClick(t.ItemCentre(0));
            },
            101, {} },
        { "TPM_NONOTIFY posts nothing", TPM_NONOTIFY,
            [](PopupMenuTest& t) { PushClick(t.ItemCentre(1)); }, 1, {} },
    };
    return cases;
}

TEST_P(PopupMenuChoiceTest, EndsAsTheUserDid)
{
    const TrackCase& c = Cases()[std::size_t(GetParam())];
    SCOPED_TRACE(c.name);
    // The Esc case has no steps, and calling an empty std::function would throw.
    if (c.steps)
        Then([this, &c] { c.steps(*this); });
    // Whatever the steps left open, Esc closes it.
    Then([] { PushKeyPress(VK_ESCAPE); });
    EXPECT_EQ(Track(c.flags), c.result);
    // The command is posted rather than sent, so it reaches the owner only once the queue is
    // pumped.
    PumpPending();
    EXPECT_EQ(owner.commands, c.posted);
    // Tracking closes the menu's window but must leave the menu itself alive for another use.
    EXPECT_TRUE(IsMenu(menu.m_hMenu));
}

// The end of the range is exclusive: 0 to 8 cover the nine cases. A case added to the table runs
// only if this bound is raised too.
INSTANTIATE_TEST_SUITE_P(Cases, PopupMenuChoiceTest, ::testing::Range(0, 9));

// The menu gets its keys while the focus stays with the owner, so the owner must see neither a
// focus loss nor the keys themselves.
TEST_F(PopupMenuTest, TheMenuTakesTheKeysWithoutMovingTheFocus)
{
    Then([] {
        PushKeyPress(VK_DOWN);
        PushKeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(Track(TPM_RETURNCMD), 0);
    EXPECT_EQ(GetFocus(), owner.m_hWnd);
    for (const std::string& entry : log) {
        EXPECT_NE(entry, "owner:killfocus");
        EXPECT_EQ(entry.rfind("owner:key", 0), std::string::npos) << entry;
    }
    PushKeyPress(VK_DOWN);
    PumpPending();
    EXPECT_EQ(log.back(), "owner:key" + std::to_string(VK_DOWN)) << "the keys come back after the menu";
}

// Returning true marks a message as consumed, so right clicks end here and other messages go on to
// the base class.
class RightButtonEater : public CWinApp {
public:
    bool PreTranslateMessage(MSG* msg) override
    {
        return msg->message == WM_RBUTTONDOWN || msg->message == WM_RBUTTONUP || CWinApp::PreTranslateMessage(msg);
    }
};

TEST_F(PopupMenuTest, TheMenuLoopPassesEveryMessageThroughThePreTranslation)
{
    RightButtonEater app;
    // With TPM_RIGHTBUTTON this click would choose 101 if it reached the menu, so a result of 0
    // shows that the pre-translation saw it first.
    Then([this] { PushClick(ItemCentre(0), MouseButton::Right); });
    Then([] { PushKeyPress(VK_ESCAPE); });
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_RIGHTBUTTON), 0) << "the application ate the right clicks";
}

TEST_F(PopupMenuTest, ItStaysOnTheScreenAndEndsWithItsOwner)
{
    Rect first;
    Then([&] {
        GetMenuItemRect(owner.m_hWnd, menu.m_hMenu, 0, &first);
        EXPECT_EQ(TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD, 0, 0, owner.m_hWnd), 0) << "one menu at a time";
        // No Esc is queued in this test: destroying the owner is what must end the tracking, with
        // a result of 0.
        owner.DestroyWindow();
    });
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_CENTERALIGN | TPM_VERTICAL, 1020, 760), 0);
    // The item width plus a frame of 2 on each side. The height is worked out likewise as 4 * 20 +
    // 4 = 84, so the first item's top is 760 - 84 + 2 = 678.
    int width = 60 + GetSystemMetrics(SM_CXMENUCHECK) + 4;
    EXPECT_EQ(first.left, 1020 - width + 2) << "flipped left of the point at the screen's right edge";
    EXPECT_EQ(first.top, 760 - 4 * 20 - 4 + 2) << "flipped above the point";
}

TEST_F(PopupMenuTest, TextItemsShowTheirCheckMark)
{
    // A menu without owner-drawn items, tracked directly because Track always opens the fixture's
    // menu.
    CMenu text;
    ASSERT_TRUE(text.CreatePopupMenu());
    ASSERT_TRUE(text.AppendMenu(MF_STRING, 1, u"Plain"));
    ASSERT_TRUE(text.AppendMenu(MF_STRING | MF_CHECKED, 2, u"Checked"));
    ASSERT_TRUE(text.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(text.AppendMenu(MF_STRING | MF_GRAYED, 3, u"Grey\tCtrl+G"));
    int darkInCheckArea[2] = { 0, 0 };
    Then([&] {
        // Lets pending painting finish before the screen is captured.
        PumpPending();
        Bitmap screen = CaptureScreen();
        int check = GetSystemMetrics(SM_CXMENUCHECK);
        // Counts text-coloured pixels in the check-mark column of the first two items. Stopping at
        // that column keeps the label's own pixels out of the count.
        for (UINT i = 0; i < 2; ++i) {
            Rect r;
            ASSERT_TRUE(GetMenuItemRect(owner.m_hWnd, text.m_hMenu, i, &r));
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.left + check; ++x)
                    if (screen.Surface()->ValueToColor(screen.Surface()->GetValue(x, y)) == GetSysColor(COLOR_MENUTEXT))
                        ++darkInCheckArea[i];
        }
        PushKeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(text.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    EXPECT_EQ(darkInCheckArea[0], 0);
    EXPECT_GT(darkInCheckArea[1], 6);
}

} // namespace
} // namespace plat
