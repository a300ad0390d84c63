// The reader's main page at 1024 x 768: loading main768.htm in the browser
// control (its script, its hosted page view control, the reset it asks for)
// with a result list of 20 hits written into its frame and shown, and
// painting it, against painting the same page's text alone straight onto a
// device context.
#include "platform/com/class_objects.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/html/html_test_markup.h"
#include "platform/html/web_browser_control.h"
#include "reader/core/profile.h"
#include "reader/host/before_navigate_sink.h"
#include "reader/host/page_attribute_table.h"
#include "reader/host/page_bridge.h"
#include "reader/host/test_page_view.h"
#include "reader/host/web_browser2.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Twenty hits with the same texts and links, numbered from 1, so the list has the same size and
// content in each run.
std::u16string ResultList()
{
    std::vector<plat::test_markup::Hit> hits;
    for (int i = 1; i <= 20; ++i)
        hits.push_back({i, u"srch.exe:cmd=fetchpage&pageid=A0010203", u"太史公曰余嘗西至空桐北過涿鹿",
            u"srch.exe:cmd=fetchpage&pageid=A0010001", u"史記"});
    return plat::test_markup::FullTextResultList(hits);
}

// The installation with the main pages, the browser control through its
// wrapper and a dispatcher that answers the reset.
struct MainWindow {
    // The installation folder is filled and announced before the control is created, and the sink
    // is connected before the first navigation, because the page asks for its reset while it
    // loads.
    MainWindow()
        : install(temp.Path() / "install")
        , views(install)
        , sink([this](const std::u16string& url, plat::VARIANT_BOOL& cancel) {
            // A colon marks a command here: "setallattributes:[]" is cancelled and then answered
            // below, while a plain file path without a colon is let through and loads.
            cancel = url.find(u':') != std::u16string::npos ? plat::VARIANT_TRUE : plat::VARIANT_FALSE;
            if (url == u"setallattributes:[]")
                bridge.ResetPageAttributes(profile);
        })
    {
        const char* source = std::getenv("QVRO_SOURCE_DIR");
        fs::copy(fs::path(source ? source : QVRO_SOURCE_FALLBACK) / "media" / "install", install,
            fs::copy_options::recursive);
        plat::SetWebBrowserInstallationFolder(install);
        plat::DispatchPtr control;
        plat::CreateInstance(plat::kWebBrowserClsid, control);
        browser.AttachControl(control);
        sink.Connect(browser.GetControl());
        browser.SetWidth(1024);
        browser.SetHeight(768);
        // The one 32-bit bitmap that the benchmarks paint into, at the size given to the browser,
        // so their times cover the same area.
        screen->SelectObject(plat::CreateBitmap(1024, 768, 1, 32, nullptr));
    }

    // Navigation comes first because the list and the attribute are written into the page it
    // loads. The display type must be set before the click on "displayFlag", which makes the page
    // act on it.
    bool ShowResults()
    {
        plat::Variant flags(int16_t(14));
        plat::Variant empty;
        browser.Navigate((install / "main768.htm").u16string(), &flags, &empty, &empty, &empty);
        bridge.SetElementHtml("FrmResult", results);
        bridge.SetPageAttribute(kAttrDisplayType, int32_t(3));
        bridge.ClickElement("displayFlag");
        int32_t type = 0;
        // Reading the 3 back shows that a loaded page took the attribute; otherwise the caller
        // would be timing a page without its result list.
        return bridge.GetPageAttribute(kAttrDisplayType, type) && type == 3;
    }

    plat::HtmlBrowser& Engine() { return dynamic_cast<plat::WebBrowserControl&>(*browser.GetControl()).Browser(); }

    // Members are built in this order and destroyed in reverse: the folder path needs the
    // temporary folder, and the sink's callback uses the bridge and the profile, so both are
    // declared before it.
    TempDir temp;
    fs::path install;
    host_test::FakePageViewClass views;
    CProfile profile;
    CWebBrowser2 browser;
    PageBridge bridge{browser};
    CBeforeNavigateSink sink;
    // Built once with the window, so the timed loops don't include making the markup.
    std::u16string results = ResultList();
    std::unique_ptr<plat::DC> screen = plat::DC::CreateCompatibleDC(nullptr);
};

// The window is set up outside the loop, so an iteration covers navigation, script, reset, the
// list's insertion and one paint, but not copying the installation or creating the control.
void LoadAndPaintMainPage(benchmark::State& state)
{
    MainWindow window;
    for (auto _ : state) {
        if (!window.ShowResults())
            state.SkipWithError("the page did not take the result list");
        window.Engine().Paint(*window.screen);
        // Reading a pixel back and passing it to DoNotOptimize keeps the painted result in use.
        benchmark::DoNotOptimize(window.screen->GetPixel(10, 10));
    }
}
BENCHMARK(LoadAndPaintMainPage)->Unit(benchmark::kMillisecond);

void RepaintMainPage(benchmark::State& state)
{
    // The page is loaded once before timing starts; the loop measures painting alone.
    MainWindow window;
    window.ShowResults();
    for (auto _ : state) {
        window.Engine().Paint(*window.screen);
        benchmark::DoNotOptimize(window.screen->GetPixel(10, 10));
    }
}
BENCHMARK(RepaintMainPage)->Unit(benchmark::kMillisecond);

// The text nodes of the page as shown, one line each, in the page font at
// 16 pixels.
void PaintTheSameTextAlone(benchmark::State& state)
{
    MainWindow window;
    window.ShowResults();
    std::vector<std::u16string> lines;
    plat::ForEachElement(window.Engine().Document()->Root(), [&](plat::HtmlElement& element) {
        // Script source and the title are text nodes too but are not drawn in the page, so they
        // would distort the comparison.
        if (element.Is(u"script") || element.Is(u"title"))
            return true;
        for (const plat::HtmlNodePtr& child : element.Children()) {
            // Nodes of nothing but blanks, line breaks, tabs or no-break spaces are left out, as
            // they would add lines without characters.
            if (child->Kind() == plat::HtmlNodeKind::Text
                && child->Data().find_first_not_of(u" \n\t\u00A0") != std::u16string::npos)
                lines.push_back(child->Data());
        }
        return true;
    });
    plat::DC& dc = *window.screen;
    dc.SelectObject(plat::Font::CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"LW_CJK+"));
    dc.SetBkMode(plat::TRANSPARENT);
    for (auto _ : state) {
        dc.FillRect({0, 0, 1024, 768}, plat::Brush::CreateSolidBrush(plat::RGB(0x2C, 0x3A, 0x40)));
        int y = 0;
        for (const std::u16string& line : lines) {
            // Lines wrap to the top when they run past the bitmap: the line with index 42 is drawn
            // at 756, the next at 774 % 768 = 6. This keeps every line's start inside the bitmap.
            dc.TextOut(0, y % 768, line);
            y += 18;
        }
        benchmark::DoNotOptimize(dc.GetPixel(10, 10));
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(PaintTheSameTextAlone)->Unit(benchmark::kMillisecond);

} // namespace
