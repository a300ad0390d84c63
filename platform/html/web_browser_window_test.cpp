/*
 * Runs the control inside real windows: a popup frame, a control site in it, the browser's own
 * window and, within that, a control that the page names by class id. The results are read from
 * screen pixels, window state and attributes set by the page's handlers. Placement, painting and
 * clicks go through the message queue, so a test pumps pending messages before it looks at them.
 * The frame sits at (0, 0) and the browser at (227, 93), so a screen position is the page position
 * plus that origin.
 */
#include "platform/html/web_browser_control.h"

#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/dispatch_call.h"
#include "platform/gdi/png_writer.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plat {
namespace {

namespace fs = std::filesystem;
using testing::PumpPending;
using testing::PushClick;

// The classid in kPage must be this same id: it is the page's only way to the Swatch that the
// fixture registers.
const Guid kSwatchClsid = GuidFromLiteral("{2A6C9E51-7D3B-4F18-8E42-6B1D0C5A9F31}");
// Three different colours, so that a pixel tells which window painted it. The page colour repeats
// the bgcolor #204060 of the test pages.
constexpr COLORREF kSwatchColor = RGB(200, 40, 40);
constexpr COLORREF kPageColor = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kFrameColor = RGB(0xF0, 0xF0, 0xF0);

// Registered once for the process, while its statics are initialised. The results are kept so that
// each fixture can check them.
const bool kFrameClass = RegisterClass({0, nullptr, nullptr, Brush::CreateSolidBrush(kFrameColor), u"BrowserTestFrame"});
const bool kSwatchClass = RegisterClass({0, nullptr, nullptr, Brush(), u"BrowserTestSwatch"});

class SwatchWindow : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {on::Paint(&SwatchWindow::OnPaint)});
        return map;
    }

private:
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        Rect client;
        GetClientRect(&client);
        dc->FillRect(client, Brush::CreateSolidBrush(kSwatchColor));
    }
};

// A windowed control for a page to host: one colour over its window.
class Swatch : public DispatchImpl<Swatch>, public IControlWindow {
public:
    static const DispatchTable<Swatch>& DispatchMap()
    {
        static const DispatchTable<Swatch> table(u"ISwatch", GuidFromLiteral("{2A6C9E52-7D3B-4F18-8E42-6B1D0C5A9F31}"), {
            DispPropertyGet(1, u"Windows", &Swatch::GetWindows),
        });
        return table;
    }
    // Shared by all instances, because the page's swatch is created through the class factory and
    // may be gone when a test reads the log. The fixture clears it for each test.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }

    HRESULT SetSite(IControlWindowSite*) override { return S_OK; }
    HRESULT CreateControlWindow(HWND parent, const Rect& rect, HWND& window) override
    {
        // Logged before the attempt, so a creation that fails leaves an entry too.
        Log().push_back("create");
        if (!m_window.CreateEx(0, u"BrowserTestSwatch", u"", WS_CHILD | WS_VISIBLE, rect, parent, 0))
            return E_FAIL;
        window = m_window.m_hWnd;
        return S_OK;
    }
    HRESULT SetObjectRects(const Rect& rect) override
    {
        m_window.MoveWindow(rect);
        return S_OK;
    }
    HRESULT DestroyControlWindow() override
    {
        Log().push_back("destroy");
        m_window.DestroyWindow();
        return S_OK;
    }

    SwatchWindow m_window;

private:
    int32_t GetWindows() const { return m_window.m_hWnd ? 1 : 0; }
};

// With zero margins the 40-pixel block starts at the top of the page, where a press can aim at it
// without asking for the layout. The object sits inside pane, so a script can hide it by hiding
// its parent.
constexpr std::string_view kPage = R"html(<html><body bgcolor=#204060 leftmargin=0 topmargin=0>
<div id=top style="height:40px" onclick="document.all.item('top', 0).setAttribute('sClicked', 1)">press here</div>
<div id=pane style="width:120px;height:60px"><object id=swatch classid="clsid:2A6C9E51-7D3B-4F18-8E42-6B1D0C5A9F31"
 width=120 height=60></object></div>
<a id=link href="second.htm">second</a>
</body></html>)html";

class WebBrowserWindowTest : public ::testing::Test {
protected:
    WebBrowserWindowTest()
    {
        EXPECT_TRUE(kFrameClass && kSwatchClass);
        fs::create_directories(m_temp.Path());
        std::ofstream(m_temp.Path() / "page.htm") << kPage;
        std::ofstream(m_temp.Path() / "second.htm") << "<body bgcolor=#204060><span id=second>2</span></body>";
        // The folder must be set before the site below creates the browser, and the swatch class
        // registered before a page that names it is loaded.
        SetWebBrowserInstallationFolder(m_temp.Path());
        RegisterClassObject(kSwatchClsid, std::make_shared<ClassFactory<Swatch>>());
        Swatch::Log().clear();
        m_frame = CreateWindowEx(0, u"BrowserTestFrame", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, 0);
        // The main window's browser area at 1024 x 768.
        m_site = ControlSite::Create(m_frame, kWebBrowserClsid, {227, 93, 1024, 768}, 1000);
        EXPECT_TRUE(m_site);
        // Borrowed from the site, which holds the control; not to be used once the site has
        // closed.
        m_control = m_site ? dynamic_cast<WebBrowserControl*>(m_site->Object().get()) : nullptr;
    }
    ~WebBrowserWindowTest() override
    {
        // The site goes while the frame, the parent of its window, still exists. The swatch class
        // is revoked only after the browser that hosts swatches is gone.
        m_site.reset();
        DestroyWindow(m_frame);
        RevokeClassObject(kSwatchClsid);
    }

    COLORREF ScreenPixel(int x, int y)
    {
        // Takes a fresh capture on each call, so the pixel shows the screen as it is now; x and y
        // are screen coordinates.
        std::unique_ptr<DC> probe = DC::CreateCompatibleDC(nullptr);
        probe->SelectObject(CaptureScreen());
        return probe->GetPixel(x, y);
    }

    HWND SwatchWindowOf()
    {
        // Null when the page has no such element, the control has no window or the element has no
        // site.
        HtmlElementPtr object = m_control->Browser().Document()->FindElementById(u"swatch");
        ControlSite* site = object && m_control->Window() ? m_control->Window()->SiteOf(*object) : nullptr;
        return site ? site->Window() : nullptr;
    }

    testing::UiTestEnvironment m_env;
    TempDir m_temp;
    HWND m_frame = nullptr;
    std::shared_ptr<ControlSite> m_site;
    WebBrowserControl* m_control = nullptr;
};

TEST_F(WebBrowserWindowTest, PaintsThePageAndPlacesItsControlsInTheHostsWindow)
{
    ASSERT_TRUE(m_control && m_control->Window());
    // The site's rectangle is given by its edges: 1024 - 227 = 797 wide and 768 - 93 = 675 high.
    EXPECT_EQ(m_control->Browser().ViewSize(), (Size{797, 675})) << "the view takes the window's size";
    ASSERT_EQ(CallMethod(*m_site->Object(), DISPID_WEBBROWSER_NAVIGATE, {Variant(u"page.htm")}), S_OK);
    PumpPending();

    // This point lies left of 227 and above 93, so outside the browser's window.
    EXPECT_EQ(ScreenPixel(100, 50), kFrameColor) << "the host's own window";
    EXPECT_EQ(ScreenPixel(227 + 300, 93 + 20), kPageColor) << "the page in the browser area";

    HWND swatch = SwatchWindowOf();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(GetParent(swatch), m_control->Window()->m_hWnd);
    Rect element = *m_control->Browser().ElementRect(*m_control->Browser().Document()->FindElementById(u"swatch"));
    Rect placed;
    GetWindowRect(swatch, &placed);
    // Element rectangles are relative to the page's view, so the window's screen rectangle is
    // brought into the browser's client coordinates before the two are compared.
    ScreenToClient(m_control->Window()->m_hWnd, &placed);
    EXPECT_EQ(placed, element);
    EXPECT_EQ(element.Width(), 120);
    // The offset (60, 30) is the middle of the 120 by 60 element.
    EXPECT_EQ(ScreenPixel(227 + element.left + 60, 93 + element.top + 30), kSwatchColor);
    ASSERT_TRUE(SaveScreenshot(m_temp.Path() / "browser.png"));

    // The element hidden: its control's window goes; shown again, it comes back.
    m_control->Browser().RunScript(u"document.all.item('pane', 0).style.display = 'none';");
    PumpPending();
    EXPECT_FALSE(IsWindowVisible(swatch));
    m_control->Browser().RunScript(u"document.all.item('pane', 0).style.display = '';");
    PumpPending();
    EXPECT_TRUE(IsWindowVisible(swatch));

    // A new page ends the old page's controls.
    ASSERT_EQ(CallMethod(*m_site->Object(), DISPID_WEBBROWSER_NAVIGATE, {Variant(u"second.htm")}), S_OK);
    PumpPending();
    // A single create although the element was hidden and shown again: hiding keeps the control's
    // window, and only the new page destroys it.
    EXPECT_EQ(Swatch::Log(), (std::vector<std::string>{"create", "destroy"}));
    EXPECT_FALSE(IsWindow(swatch));
}

TEST_F(WebBrowserWindowTest, PressesAreClicksOnThePage)
{
    ASSERT_EQ(CallMethod(*m_site->Object(), DISPID_WEBBROWSER_NAVIGATE, {Variant(u"page.htm")}), S_OK);
    PumpPending();
    // Page point (30, 20) lies inside the 40-pixel block at the top, whose onclick sets sClicked.
    PushClick({227 + 30, 93 + 20});
    PumpPending();
    const Variant* clicked = m_control->Browser().Document()->FindElementById(u"top")->GetAttribute(u"sClicked");
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(*clicked, Variant(int32_t(1)));

    // The link's place depends on the text layout, so it is asked from the engine. The press lands
    // 2 pixels in from its left edge, at half its height.
    Rect link = *m_control->Browser().ElementRect(*m_control->Browser().Document()->FindElementById(u"link"));
    PushClick({227 + link.left + 2, 93 + link.top + link.Height() / 2});
    PumpPending();
    EXPECT_TRUE(m_control->Browser().Document()->FindElementById(u"second")) << "the link loaded its page";
}

TEST_F(WebBrowserWindowTest, RectanglePropertiesMoveTheWindowThroughTheSite)
{
    const DISPID ids[] = {DISPID_WEBBROWSER_LEFT, DISPID_WEBBROWSER_TOP, DISPID_WEBBROWSER_WIDTH, DISPID_WEBBROWSER_HEIGHT};
    const int32_t values[] = {177, 72, 623, 528};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(PutProperty(*m_site->Object(), ids[i], Variant(values[i])), S_OK);
    // The four puts together give the edges 177 + 623 = 800 and 72 + 528 = 600. Each put must keep
    // what the earlier ones set, or the sums would not come out.
    EXPECT_EQ(m_site->GetRect(), (Rect{177, 72, 800, 600}));
    EXPECT_EQ(m_control->Browser().ViewSize(), (Size{623, 528}));
    Variant width;
    ASSERT_EQ(GetProperty(*m_site->Object(), DISPID_WEBBROWSER_WIDTH, width), S_OK);
    EXPECT_EQ(width, Variant(int32_t(623)));

    // The site closes the control's window with the host's.
    HWND window = m_control->Window()->m_hWnd;
    // Cleared before the close, as the site may let go of the control; the window's handle was
    // taken above for the last check.
    m_control = nullptr;
    m_site->Close();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace plat
