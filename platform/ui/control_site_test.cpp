/*
 * Checks the calls a hosted control gets, and their order. Gauge and its GaugeWindow write a line
 * to g_log for each seam call, size and press; most tests clear the log after the setup, act, and
 * compare the exact lines left. The control is made by two routes: from HostDlg's template, by
 * class id text, and by ControlSite::Create in code. The fixture registers the class object before
 * a test and revokes it afterwards, and g_log points at its log only in between.
 */
#include "platform/ui/control_site.h"

#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/dispatch_impl.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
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

const Guid kGaugeClsid = GuidFromLiteral("{0B7E2D91-4C3A-4E8F-9A61-5D2C7B3E1F08}");
const Guid kGaugeIid = GuidFromLiteral("{0B7E2D92-4C3A-4E8F-9A61-5D2C7B3E1F08}");
constexpr std::u16string_view kGaugeClassText = u"{0B7E2D91-4C3A-4E8F-9A61-5D2C7B3E1F08}";
constexpr COLORREF kGaugeColor = RGB(200, 40, 40);

// Points at the running fixture's log, which owns the strings; while it is null, Note drops what
// it is given.
std::vector<std::string>* g_log = nullptr;

void Note(std::string what)
{
    if (g_log)
        g_log->push_back(std::move(what));
}

std::string Text(const Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

// The window of the test control: painted in one colour, noting its sizes
// and presses.
class GaugeWindow : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Paint(&GaugeWindow::OnPaint),
            on::Size(&GaugeWindow::OnSize),
            on::LButtonDown(&GaugeWindow::OnLButtonDown),
        });
        return map;
    }

private:
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        Rect client;
        GetClientRect(&client);
        dc->FillRect(client, Brush::CreateSolidBrush(kGaugeColor));
    }
    void OnSize(UINT, int cx, int cy) { Note("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnLButtonDown(UINT, Point p) { Note("down " + std::to_string(p.x) + "," + std::to_string(p.y)); }
};

// Registered during static initialisation, before a test can create a window of the class; SetUp
// asserts the result.
const bool kGaugeWindowClass = RegisterClass({ 0, nullptr, nullptr, Brush(), u"UiTestGauge" });

// A windowed control of the seam: a Value property, and AskFor, which asks
// its site for another rectangle.
class Gauge : public DispatchImpl<Gauge>, public IControlWindow {
public:
    static const DispatchTable<Gauge>& DispatchMap()
    {
        static const DispatchTable<Gauge> table(u"IGauge", kGaugeIid, {
            DispProperty(1, u"Value", &Gauge::GetValue, &Gauge::PutValue),
            DispMethod(2, u"AskFor", &Gauge::AskFor),
        });
        return table;
    }

    HRESULT SetSite(IControlWindowSite* site) override
    {
        Note(site ? "set-site" : "no-site");
        // Not owned. The site takes it back with SetSite(nullptr), so AskFor may only run while
        // the control is hosted.
        m_site = site;
        return S_OK;
    }
    HRESULT CreateControlWindow(HWND parent, const Rect& rect, HWND& window) override
    {
        Note("create " + Text(rect));
        if (!m_window.CreateEx(0, u"UiTestGauge", u"", WS_CHILD | WS_VISIBLE, rect, parent, 0))
            return E_FAIL;
        window = m_window.m_hWnd;
        return S_OK;
    }
    HRESULT SetObjectRects(const Rect& rect) override
    {
        Note("rects " + Text(rect));
        // This move comes back to the site, but MoveThroughSite answers false while m_inSetRects
        // is set, so the window itself moves and OnSize notes the new size after the "rects" line.
        m_window.MoveWindow(rect);
        return S_OK;
    }
    HRESULT DestroyControlWindow() override
    {
        Note("destroy-window");
        m_window.DestroyWindow();
        return S_OK;
    }

private:
    int32_t GetValue() const { return m_value; }
    void PutValue(int32_t value) { m_value = value; }
    void AskFor(int32_t width, int32_t height)
    {
        Rect r;
        m_window.GetWindowRect(&r);
        // OnPosRectChange takes the parent's client coordinates, so the screen rectangle is
        // converted first; the top left corner stays and only the size changes.
        m_window.GetParent()->ScreenToClient(&r);
        m_site->OnPosRectChange({ r.left, r.top, r.left + width, r.top + height });
    }

    GaugeWindow m_window;
    IControlWindowSite* m_site = nullptr;
    int32_t m_value = 0;
};

// The first item has a class id as its class text, which is what makes the dialog host a control
// there. Its 10, 20, 100, 80 are position and size in dialog units, so the rectangle runs from
// 10,20 to 110,100.
const DialogTemplate kHost {
    920, WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 300, u"", u"", 0,
    {
        { kGaugeClassText, 1090, 10, 20, 100, 80, WS_VISIBLE, 0, u"" },
        { u"Button", IDOK, 250, 250, 60, 20, WS_CHILD | WS_VISIBLE, 0, u"OK" },
    },
};

class HostDlg : public CDialog {
public:
    HostDlg() : CDialog(kHost) { }
    CWnd gauge; // the wrapper of the hosted control
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CDialog::GetMessageMap(), { on::Destroy(&HostDlg::OnDestroy) });
        return map;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1090, gauge); }

private:
    void OnDestroy()
    {
        // Noted before Default, so the log shows whether the control is still alive when the host
        // gets its destroy message.
        Note("dialog-destroy");
        Default();
    }
};

class ControlSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kGaugeWindowClass);
        g_log = &log;
        RegisterClassObject(kGaugeClsid, std::make_shared<ClassFactory<Gauge>>());
    }
    void TearDown() override
    {
        RevokeClassObject(kGaugeClsid);
        g_log = nullptr;
    }

    UiTestEnvironment env;
    std::vector<std::string> log;
};

TEST_F(ControlSiteTest, ADialogTemplateHostsAControlByClassAtItsRectangle)
{
    HostDlg dlg;
    ASSERT_TRUE(dlg.Create());
    HWND window = dlg.GetDlgItem(1090)->m_hWnd;
    ASSERT_TRUE(window);
    Rect r;
    GetWindowRect(window, &r);
    dlg.ScreenToClient(&r);
    // The template without DS_SETFONT is in the default font's units.
    Rect expected = DialogUnitsToPixels({ 10, 20, 110, 100 }, DialogBaseUnits(Font::Default()));
    EXPECT_EQ(r, expected);
    // The site must arrive before the window is created. Only the first two lines are checked
    // here, as later ones depend on sizing.
    EXPECT_EQ(log.at(0), "set-site");
    EXPECT_EQ(log.at(1), "create " + Text(expected));

    ControlSite* site = FindControlSite(window);
    ASSERT_TRUE(site);
    EXPECT_EQ(dlg.gauge.GetControlSite(), site) << "DDX_Control wrapped the hosted control";
    EXPECT_NE(CWnd::FromHandlePermanent(window), &dlg.gauge) << "its messages stay the control's own";
    Variant result;
    // Property 1 is Value in Gauge's dispatch table; writing and reading it back shows that
    // Object() is the live control.
    ASSERT_EQ(PutProperty(*site->Object(), 1, Variant(int32_t(17))), S_OK);
    ASSERT_EQ(GetProperty(*site->Object(), 1, result), S_OK);
    EXPECT_EQ(result.I4(), 17);

    // Paint reaches the control through its own window.
    PumpPending();
    std::unique_ptr<DC> probe = DC::CreateCompatibleDC(nullptr);
    // The screen is copied into a memory context, so the pixel read is what was really shown at
    // the control's centre.
    probe->SelectObject(CaptureScreen());
    Point inside = testing::CentreOf(window);
    EXPECT_EQ(probe->GetPixel(inside.x, inside.y), kGaugeColor);
}

TEST_F(ControlSiteTest, MovingTheHostedWindowGoesThroughTheControlsRectangles)
{
    HostDlg dlg;
    ASSERT_TRUE(dlg.Create());
    log.clear();
    // Position and size become edges for the control: 30 + 120 = 150 and 40 + 90 = 130.
    dlg.gauge.MoveWindow(30, 40, 120, 90);
    EXPECT_EQ(log, std::vector<std::string>({ "rects (30,40,150,130)", "size 120x90" }));
    Rect r;
    dlg.gauge.GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r, Rect({ 30, 40, 150, 130 }));

    // A control that asks for another size gets it from the site.
    log.clear();
    // Method 2 is AskFor. The window stands at 30,40, so asking for 60 x 50 gives the rectangle
    // 30,40,90,90; the single "rects" line shows that the grant does not repeat itself.
    ASSERT_EQ(CallMethod(*dlg.gauge.GetControlSite()->Object(), 2, { Variant(int32_t(60)), Variant(int32_t(50)) }), S_OK);
    EXPECT_EQ(log, std::vector<std::string>({ "rects (30,40,90,90)", "size 60x50" }));
}

TEST_F(ControlSiteTest, InputReachesTheControlsWindow)
{
    HostDlg dlg;
    ASSERT_TRUE(dlg.Create());
    PumpPending();
    log.clear();
    Rect r;
    dlg.gauge.GetWindowRect(&r);
    // The press is given in screen coordinates, 5 and 7 pixels in from the window's corner, and
    // the control must see it as its own client point 5,7.
    PushClick({ r.left + 5, r.top + 7 });
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "down 5,7" }));
}

TEST_F(ControlSiteTest, TheControlEndsAfterTheHostsDestroyMessage)
{
    // Kept outside the block, so the handle can still be checked once the dialog object is gone.
    HWND window;
    {
        HostDlg dlg;
        ASSERT_TRUE(dlg.Create());
        window = dlg.GetDlgItem(1090)->m_hWnd;
        log.clear();
        dlg.DestroyWindow();
    }
    // The host hears of its end first; then Close has the control destroy its window, and takes
    // the site away last.
    EXPECT_EQ(log, std::vector<std::string>({ "dialog-destroy", "destroy-window", "no-site" }));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ControlSiteTest, AControlThatCannotBeMadeFailsItsDialog)
{
    // Without the class object the template's class id cannot be turned into a control, so Create
    // fails and DoModal answers -1.
    RevokeClassObject(kGaugeClsid);
    HostDlg dlg;
    EXPECT_FALSE(dlg.Create());
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(ControlSiteTest, ASiteInCodeEndsTheControlWhenReleasedOrWhenItsParentGoes)
{
    HWND parent = CreateWindowEx(0, u"UiTestGauge", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, 0);
    std::shared_ptr<ControlSite> site = ControlSite::Create(parent, kGaugeClsid, { 5, 5, 55, 45 }, 77, false);
    ASSERT_TRUE(site);
    EXPECT_EQ(GetDlgItem(parent, 77), site->Window());
    EXPECT_FALSE(IsWindowVisible(site->Window())) << "created hidden";
    EXPECT_EQ(site->GetRect(), Rect({ 5, 5, 55, 45 }));
    log.clear();
    // The last reference goes, and the destructor closes the site while the parent lives on; the
    // id 77 must then find nothing.
    site.reset();
    EXPECT_EQ(log, std::vector<std::string>({ "destroy-window", "no-site" }));
    EXPECT_EQ(GetDlgItem(parent, 77), nullptr);

    site = ControlSite::Create(parent, kGaugeClsid, { 5, 5, 55, 45 }, 78);
    ASSERT_TRUE(site);
    log.clear();
    // The site object is still held here, so it outlives its window and can report that it was
    // closed.
    DestroyWindow(parent);
    EXPECT_TRUE(site->IsClosed());
    EXPECT_EQ(log, std::vector<std::string>({ "destroy-window", "no-site" }));

    // An object without a window is refused.
    class Windowless : public DispatchImpl<Windowless> {
    public:
        static const DispatchTable<Windowless>& DispatchMap()
        {
            static const DispatchTable<Windowless> table(u"IWindowless", kGaugeIid, {});
            return table;
        }
    };
    HWND other = CreateWindowEx(0, u"UiTestGauge", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    HRESULT hr = S_OK;
    // Windowless answers dispatch calls but is no IControlWindow, so Host refuses it before
    // SetSite. hr starts as S_OK to show that the reason was written.
    EXPECT_FALSE(ControlSite::Host(other, std::make_shared<Windowless>(), { 0, 0, 5, 5 }, 1, true, &hr));
    EXPECT_EQ(hr, E_NOINTERFACE);
}

} // namespace
} // namespace plat
