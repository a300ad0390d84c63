/*
 * Checks the window tree with real windows of one shared class, made either as bare handles by
 * Make or as LifeWindow objects that write down their messages. The fixture points g_life at a
 * fresh list for each test, and the tests clear that list when only later events matter. Expected
 * positions follow from the frame widths and from the 1024 x 768 screen of the fixture's
 * environment.
 */
#include "platform/ui/window_tree.h"

#include "platform/text/code_page.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PumpPending;
using testing::UiTestEnvironment;

// Points to the running fixture's list and is null between tests, when notes are dropped.
std::vector<std::string>* g_life = nullptr;

// Writes down its life: creation, size, destruction and the object's end.
class LifeWindow : public CWnd {
public:
    explicit LifeWindow(std::string name) : m_name(std::move(name)) { }
    std::vector<std::string> sizes;

    const MessageMap& GetMessageMap() const override
    {
        // Built on the first call and shared by all LifeWindow objects. It is chained to the map
        // of CWnd.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Create(&LifeWindow::OnCreate),
            on::Destroy(&LifeWindow::OnDestroy),
            on::NcDestroy(&LifeWindow::OnNcDestroy),
            on::Size(&LifeWindow::OnSize),
        });
        return map;
    }
    void PostNcDestroy() override { Note("post-nc-destroy"); }

private:
    void Note(const char* what)
    {
        if (g_life)
            g_life->push_back(m_name + ":" + what);
    }
    int OnCreate(CREATESTRUCT*)
    {
        Note("create");
        return 0;
    }
    void OnDestroy()
    {
        // Every child still exists while its parent gets WM_DESTROY.
        if (g_life && GetWindow(GW_CHILD))
            Note("destroy-with-children");
        else
            Note("destroy");
    }
    void OnNcDestroy()
    {
        // Noted before Default(), so that nothing the base class does can get ahead of it in the
        // list.
        Note("nc-destroy");
        Default();
    }
    // An entry is the WM_SIZE type and the client size: "2:1024x768" is a maximized window filling
    // the screen.
    void OnSize(UINT type, int cx, int cy) { sizes.push_back(std::to_string(type) + ":" + std::to_string(cx) + "x" + std::to_string(cy)); }
    std::string m_name;
};

class WindowTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A local static, so the class is registered once however many tests run.
        static bool registered = RegisterClass({ 0, nullptr, nullptr, Brush(), u"TreeWindow" });
        (void)registered;
        g_life = &life;
    }
    // The list dies with the fixture, so the global pointer must not outlast it.
    void TearDown() override { g_life = nullptr; }

    // Takes edges and passes on a position and a size. It has no extended style, so tests that
    // need one call CreateWindowEx themselves.
    HWND Make(DWORD style, const Rect& r, HWND parent, int id = 0, std::u16string_view text = u"")
    {
        return CreateWindowEx(0, u"TreeWindow", text, style, r.left, r.top, r.Width(), r.Height(), parent, id);
    }

    UiTestEnvironment env;
    std::vector<std::string> life;
};

TEST_F(WindowTreeTest, DestructionGoesParentFirstForDestroyAndChildFirstForNcDestroy)
{
    LifeWindow parent("p"), child("c"), grandchild("g");
    ASSERT_TRUE(parent.CreateEx(0, u"TreeWindow", u"", WS_POPUP, { 0, 0, 100, 100 }, nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, u"TreeWindow", u"", WS_CHILD, { 0, 0, 50, 50 }, parent.m_hWnd, 1));
    ASSERT_TRUE(grandchild.CreateEx(0, u"TreeWindow", u"", WS_CHILD, { 0, 0, 10, 10 }, child.m_hWnd, 2));
    EXPECT_EQ(life, std::vector<std::string>({ "p:create", "c:create", "g:create" }));
    life.clear();
    // Kept aside because m_hWnd is null once the window is gone.
    HWND hp = parent.m_hWnd;
    HWND hg = grandchild.m_hWnd;
    ASSERT_TRUE(parent.DestroyWindow());
    // WM_DESTROY runs down from p to g, then WM_NCDESTROY runs back up. The objects still exist
    // during all of this, since they live until the end of the test.
    EXPECT_EQ(life,
        std::vector<std::string>({ "p:destroy-with-children", "c:destroy-with-children", "g:destroy", "g:nc-destroy",
            "g:post-nc-destroy", "c:nc-destroy", "c:post-nc-destroy", "p:nc-destroy", "p:post-nc-destroy" }));
    EXPECT_FALSE(IsWindow(hp));
    EXPECT_FALSE(IsWindow(hg));
    EXPECT_EQ(parent.m_hWnd, nullptr) << "the object let go of its window";
    EXPECT_FALSE(DestroyWindow(hp)) << "a stale handle is refused";
}

TEST_F(WindowTreeTest, OwnedWindowsGoBeforeTheirOwnerAndAnObjectTakesItsWindowWithIt)
{
    LifeWindow owner("owner"), popup("popup");
    ASSERT_TRUE(owner.CreateEx(0, u"TreeWindow", u"", WS_POPUP, { 0, 0, 100, 100 }, nullptr, 0));
    // Without WS_CHILD the window passed as parent becomes the owner, and the desktop stays the
    // parent in the tree.
    ASSERT_TRUE(popup.CreateEx(0, u"TreeWindow", u"", WS_POPUP, { 0, 0, 10, 10 }, owner.m_hWnd, 0));
    EXPECT_EQ(GetParent(popup.m_hWnd), owner.m_hWnd) << "the parent of a pop-up is its owner";
    EXPECT_EQ(GetAncestor(popup.m_hWnd, GA_PARENT), GetDesktopWindow());
    life.clear();
    owner.DestroyWindow();
    // The first entry is enough: the owner's own WM_DESTROY may come only after the pop-up has
    // gone.
    EXPECT_EQ(life.front(), "popup:destroy");

    HWND hwnd;
    {
        // The inner scope ends the object while its window still exists, and its destructor has to
        // destroy the window.
        LifeWindow scoped("scoped");
        ASSERT_TRUE(scoped.CreateEx(0, u"TreeWindow", u"", WS_POPUP, { 0, 0, 10, 10 }, nullptr, 0));
        hwnd = scoped.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTreeTest, ChildrenKeepCreationOrderAndMoveInZOrder)
{
    HWND top = Make(WS_POPUP, { 0, 0, 100, 100 }, nullptr);
    HWND a = Make(WS_CHILD, { 0, 0, 10, 10 }, top, 1);
    HWND b = Make(WS_CHILD, { 0, 0, 10, 10 }, top, 2);
    HWND c = Make(WS_CHILD, { 0, 0, 10, 10 }, top, 3);
    // Reads the z-order from the top down and gives it as control ids.
    auto order = [&] {
        std::vector<int> ids;
        for (HWND w = GetWindow(top, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            ids.push_back(GetDlgCtrlID(w));
        return ids;
    };
    EXPECT_EQ(order(), std::vector<int>({ 1, 2, 3 }));
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), std::vector<int>({ 3, 1, 2 }));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), std::vector<int>({ 1, 2, 3 }));
    // The second argument names the window to go behind, so a lands directly below b: 1, 2, 3
    // becomes 2, 1, 3.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), std::vector<int>({ 2, 1, 3 }));
    // Lookup by id does not depend on the z-order that was just changed.
    EXPECT_EQ(GetDlgItem(top, 3), c);
    EXPECT_EQ(GetDlgItem(top, 4), nullptr);
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_FALSE(IsChild(a, top));
}

TEST_F(WindowTreeTest, TopLevelWindowsStackWithTopmostOnesAboveAndOwnedAboveOwners)
{
    HWND first = Make(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr);
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, u"TreeWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0);
    // Created after tip and yet placed below it, because tip is topmost.
    HWND second = Make(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr);
    HWND owned = Make(WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, first);
    EXPECT_EQ(GetTopWindow(nullptr), tip);
    EXPECT_EQ(WindowFromPoint({ 50, 50 }), tip);
    // Hiding takes tip out of hit testing but not out of the stack, where it is still first below.
    ShowWindow(tip, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({ 50, 50 }), owned);
    // Raising the owner takes it above second, and owned has to stay above it: tip, owned, first,
    // second.
    BringWindowToTop(first);
    std::vector<HWND> stack;
    EnumWindows([&](HWND w) {
        stack.push_back(w);
        return true;
    });
    // At least four, so that other top-level windows at the bottom would do no harm.
    ASSERT_GE(stack.size(), 4u);
    EXPECT_EQ(stack[0], tip);
    EXPECT_EQ(stack[1], owned) << "an owned window stays above its owner";
    EXPECT_EQ(stack[2], first);
    EXPECT_EQ(stack[3], second);
}

TEST_F(WindowTreeTest, FramesAndCoordinates)
{
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        Rect grown; // of the client rectangle (0, 0, 100, 50)
    } cases[] = {
        { "borderless pop-up", WS_POPUP, 0, { 0, 0, 100, 50 } },
        { "thin border", WS_POPUP | WS_BORDER, 0, { -1, -1, 101, 51 } },
        { "caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, { -3, -21, 103, 53 } },
        { "modal frame without caption", WS_POPUP, WS_EX_DLGMODALFRAME, { -3, -3, 103, 53 } },
        { "thick frame and caption", WS_OVERLAPPEDWINDOW, 0, { -4, -22, 104, 54 } },
        { "client edge", WS_CHILD, WS_EX_CLIENTEDGE, { -2, -2, 102, 52 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r { 0, 0, 100, 50 };
        // The top grows by the frame and the caption of 18: 3 + 18 = 21 for the caption case and 4
        // + 18 = 22 for the thick frame.
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, false, c.exStyle));
        EXPECT_EQ(r, c.grown);
        // A window of the grown size has that client area, where the frame leaves it.
        HWND parent = Make(WS_POPUP, { 0, 0, 400, 400 }, nullptr);
        // Shifting by the grown edges puts the client area at (10, 20) in each case: with a
        // caption the window starts at x = 10 - 3 = 7 and its frame takes 3. The parent has no
        // frame and sits at (0, 0), so the same sum holds for the child.
        HWND w = CreateWindowEx(c.exStyle, u"TreeWindow", u"", c.style, 10 + r.left, 20 + r.top, r.Width(),
            r.Height(), (c.style & WS_CHILD) ? parent : nullptr, 0);
        Rect client;
        GetClientRect(w, &client);
        EXPECT_EQ(client, Rect({ 0, 0, 100, 50 }));
        Point origin {};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin, Point({ 10, 20 }));
        DestroyWindow(w);
        DestroyWindow(parent);
    }
}

TEST_F(WindowTreeTest, NestedChildrenMapBetweenClientAreasAndTheScreen)
{
    HWND top = CreateWindowEx(0, u"TreeWindow", u"", WS_POPUP | WS_BORDER, 100, 50, 300, 200, nullptr, 0);
    HWND child = Make(WS_CHILD, { 10, 20, 110, 120 }, top);
    HWND inner = Make(WS_CHILD, { 5, 5, 25, 25 }, child);
    Rect r;
    GetWindowRect(inner, &r);
    // The border moves the client area of top to (101, 51), child adds (10, 20) and inner adds (5,
    // 5), which gives (116, 76) and a size of 20 x 20.
    EXPECT_EQ(r, Rect({ 116, 76, 136, 96 }));
    Point p { 0, 0 };
    MapWindowPoints(inner, top, &p, 1);
    // Relative to the client area of top: 116 - 101 = 15 and 76 - 51 = 25.
    EXPECT_EQ(p, Point({ 15, 25 }));
    Point s { 120, 80 };
    ScreenToClient(inner, &s);
    EXPECT_EQ(s, Point({ 4, 4 }));
    // The point lies in inner as well, but only direct children are considered. The next two
    // points miss child, one inside the client area of top and one outside it.
    EXPECT_EQ(ChildWindowFromPoint(top, { 15, 25 }), child);
    EXPECT_EQ(ChildWindowFromPoint(top, { 200, 150 }), top);
    EXPECT_EQ(ChildWindowFromPoint(top, { 400, 150 }), nullptr);
}

TEST_F(WindowTreeTest, TextIdsStylesAndUserData)
{
    HWND top = Make(WS_POPUP, { 0, 0, 100, 100 }, nullptr, 0, u"first");
    HWND item = Make(WS_CHILD | WS_TABSTOP, { 0, 0, 10, 10 }, top, 1091);
    EXPECT_EQ(GetWindowText(top), u"first");
    SetWindowText(top, u"Qvrolis原文");
    EXPECT_EQ(GetWindowText(top), u"Qvrolis原文");
    // Counts UTF-16 units: seven letters and two Chinese characters.
    EXPECT_EQ(GetWindowTextLength(top), 9);

    // The active code page outlives this test, so it is put back afterwards.
    int saved = ActiveCodePage();
    SetActiveCodePage(950);
    SetWindowTextA(top, "\xAD\xEC\xA4\xE5"); // 原文 in Big5
    EXPECT_EQ(GetWindowText(top), u"原文");
    EXPECT_EQ(GetWindowTextA(top), "\xAD\xEC\xA4\xE5");
    SetActiveCodePage(saved);

    EXPECT_EQ(GetDlgCtrlID(item), 1091);
    EXPECT_TRUE(SetDlgItemInt(top, 1091, -42, true));
    bool ok = false;
    EXPECT_EQ(GetDlgItemInt(top, 1091, &ok, true), -42);
    EXPECT_TRUE(ok);
    // The leading blank is allowed and the letter after the digits is what makes it fail.
    SetDlgItemText(top, 1091, u" 12x");
    GetDlgItemInt(top, 1091, &ok, true);
    EXPECT_FALSE(ok);

    // Masked, so that other style bits do not matter.
    EXPECT_EQ(GetWindowLongPtr(item, GWL_STYLE) & (WS_CHILD | WS_TABSTOP), LONG_PTR(WS_CHILD | WS_TABSTOP));
    SetWindowLongPtr(item, GWLP_USERDATA, 0x1234);
    EXPECT_EQ(GetWindowLongPtr(item, GWLP_USERDATA), 0x1234);
    // Setting returns the old id, and the lookup below already goes by the new one.
    EXPECT_EQ(SetWindowLongPtr(item, GWL_ID, 7), 1091);
    EXPECT_EQ(GetDlgItem(top, 7), item);
    EXPECT_EQ(GetClassName(item), u"TreeWindow");
    // The class name matches despite its lower case, and the text is the one set through the code
    // page above.
    EXPECT_EQ(FindWindow(u"treewindow", u"原文"), top);
    EXPECT_EQ(FindWindow(u"", u"nothing"), nullptr);
}

TEST_F(WindowTreeTest, MaximiseCoversTheScreenAndRestoreBringsTheWindowBack)
{
    LifeWindow w("w");
    ASSERT_TRUE(w.CreateEx(0, u"TreeWindow", u"", WS_POPUP, { 10, 10, 110, 60 }, nullptr, 0));
    // Drops the WM_SIZE that creation sent.
    w.sizes.clear();
    w.ShowWindow(SW_SHOWMAXIMIZED);
    Rect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, Rect({ 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) }));
    EXPECT_TRUE(w.IsZoomed());
    EXPECT_TRUE(w.GetStyle() & WS_MAXIMIZE);
    w.ShowWindow(SW_RESTORE);
    w.GetWindowRect(&r);
    EXPECT_EQ(r, Rect({ 10, 10, 110, 60 }));
    // One message for each change: type 2 for maximized, then 0 for restored with 110 - 10 = 100
    // by 60 - 10 = 50.
    EXPECT_EQ(w.sizes, std::vector<std::string>({ "2:1024x768", "0:100x50" }));
    w.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(w.IsIconic());
    // Minimizing keeps WS_VISIBLE, so the window still counts as visible.
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.sizes.back(), "1:0x0");
}

TEST_F(WindowTreeTest, CenteringOverTheOwnerOrTheScreenStaysOnTheScreen)
{
    HWND owner = Make(WS_POPUP | WS_VISIBLE, { 100, 100, 500, 400 }, nullptr);
    HWND box = Make(WS_POPUP, { 0, 0, 200, 100 }, owner);
    CenterWindow(box);
    Rect r;
    GetWindowRect(box, &r);
    // The owner's middle is (300, 250), so a box of 200 x 100 starts at (200, 200).
    EXPECT_EQ(r, Rect({ 200, 200, 400, 300 }));

    HWND alone = Make(WS_POPUP, { 0, 0, 300, 200 }, nullptr);
    CenterWindow(alone);
    GetWindowRect(alone, &r);
    // Without an owner the screen is used: (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
    EXPECT_EQ(r, Rect({ 362, 284, 662, 484 }));

    MoveWindow(owner, 900, 700, 100, 60, true);
    CenterWindow(box);
    GetWindowRect(box, &r);
    // Centred on (950, 730) the box would span 850 to 1050 and 680 to 780, so it is moved back by
    // 26 and 12.
    EXPECT_EQ(r, Rect({ 824, 668, 1024, 768 })) << "held inside the 1024 x 768 screen";
}

TEST_F(WindowTreeTest, SystemMetricsFollowTheBackendScreen)
{
    // A second environment takes over from the fixture's one, and the metrics have to follow its
    // screen size.
    UiTestEnvironment small(800, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
    // An index that is not known gives 0.
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

} // namespace
} // namespace plat
