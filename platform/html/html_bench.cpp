// Loading and painting a main page at 1024 x 768 with the browser engine,
// against painting the same page's text alone straight onto a device
// context: what the engine costs over the text it shows.
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/html/html_browser.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_test_markup.h"
#include "platform/text/utf_conversion.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace plat {
namespace {

namespace fs = std::filesystem;

// A main page as the reader's: the bridge and marker elements, a band of
// pictures, status line, the page pane, and a result list in its frame.
std::string MainPage()
{
    std::string page = R"html(<html><head><title>main</title></head>
<body bgcolor=#000040 leftmargin=0 topmargin=0 onload="navigate('setallattributes:[]')">
<span id=mainbrow></span>
<span id=pageFlag onclick="OnPageFlag()"></span><span id=displayFlag onclick="OnDisplayFlag()"></span>
<span id=datumAdd></span><span id=BookFlag></span><span id=ActionFlag></span><span id=Pattern></span>
<span id=CurFont></span>
<table width=100% cellpadding=0 cellspacing=0 border=0>
<tr><td><img src="image/band.bmp" width=797 height=24></td></tr>
<tr><td id=tdStatus height=20><font color=#dcdcdc style="font-size:14">初編 &gt; 史部 &gt; 史記 &gt; 卷一 五帝本紀</font></td></tr>
</table>
<div id=pane style="display:none;width:797px;height:600px"></div>
<div id=FrmResult>)html";
    std::vector<test_markup::Hit> hits;
    // The twenty hits differ only in their number, so the list's size is fixed from run to run.
    for (int i = 1; i <= 20; ++i)
        hits.push_back({i, u"srch.exe:cmd=fetchpage&pageid=A0010203", u"太史公曰余嘗西至空桐北過涿鹿",
            u"srch.exe:cmd=fetchpage&pageid=A0010001", u"史記"});
    // The result list is built as UTF-16, while the page is kept as bytes for writing to a file.
    page += Utf16ToUtf8(test_markup::FullTextResultList(hits));
    page += R"html(</div>
<script>
function Bridge() { return document.all.item("mainbrow", 0); }
function OnPageFlag() { Bridge().setAttribute("sSeen", Bridge().getAttribute("sPageHandle")); }
function OnDisplayFlag() { document.all.FrmResult.style.display = ""; }
function onclickdisplay(n) { Bridge().setAttribute("sClicked", n); }
</script></body></html>)html";
    return page;
}

// The folder the browser loads from, written anew for each benchmark function. The functions
// declare it before the browser, so the files are still there when the browser is destroyed.
struct Installation {
    Installation()
    {
        // The image folder must exist before the bitmap is written into it.
        fs::create_directories(temp.Path() / "image");
        // The same 797 x 24 that the page's img tag asks for.
        Bitmap band = CreateBitmap(797, 24, 1, 24, nullptr);
        WriteBmpFile(temp.Path() / "image" / "band.bmp", band);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a browser reads it.
        std::ofstream(temp.Path() / "main768.htm", std::ios::binary) << MainPage();
    }
    TempDir temp;
};

// Each iteration reads the file, parses it, runs the scripts and onload, lays the page out and
// paints it. Files, browser and bitmap are set up outside the measured loop.
void LoadAndPaintMainPage(benchmark::State& state)
{
    Installation installation;
    HtmlBrowser browser(installation.temp.Path());
    browser.SetBeforeNavigate([](const std::u16string& url, bool& cancel) {
        // The page's onload navigates to setallattributes:[], which has a colon and is cancelled
        // as a message to the host. main768.htm has none and goes on to load.
        cancel = url.find(u':') != std::u16string::npos;
    });
    browser.SetViewSize(1024, 768);
    Bitmap screen = CreateBitmap(1024, 768, 1, 32, nullptr);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(screen);
    for (auto _ : state) {
        if (browser.Navigate(u"main768.htm") != NavigateResult::Loaded)
            state.SkipWithError("the page did not load");
        browser.Paint(*dc);
        // Reading a pixel back and marking it as used keeps the compiler from dropping the result.
        benchmark::DoNotOptimize(dc->GetPixel(10, 10));
    }
}
BENCHMARK(LoadAndPaintMainPage)->Unit(benchmark::kMillisecond);

void RepaintMainPage(benchmark::State& state)
{
    Installation installation;
    HtmlBrowser browser(installation.temp.Path());
    browser.SetViewSize(1024, 768);
    // Loaded once, outside the loop. The first Paint still builds the layout; later ones find it
    // fresh and reuse it, so the loop measures mainly drawing.
    browser.Navigate(u"main768.htm");
    Bitmap screen = CreateBitmap(1024, 768, 1, 32, nullptr);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(screen);
    for (auto _ : state) {
        browser.Paint(*dc);
        benchmark::DoNotOptimize(dc->GetPixel(10, 10));
    }
}
BENCHMARK(RepaintMainPage)->Unit(benchmark::kMillisecond);

// The page's text nodes, one line each, in the page font at 16 pixels.
void PaintTheSameTextAlone(benchmark::State& state)
{
    std::shared_ptr<HtmlDocument> document = HtmlDocument::Create();
    // Parsed without a browser, so no script runs and no layout is made; the document serves only
    // as a source of text.
    ParseHtmlDocument(*document, Utf8ToUtf16(MainPage()));
    std::vector<std::u16string> lines;
    ForEachElement(document->Root(), [&](HtmlElement& element) {
        // The text of these elements does not show on the page, so it is left out of the
        // comparison.
        if (element.Is(u"script") || element.Is(u"title"))
            return true;
        for (const HtmlNodePtr& child : element.Children()) {
            // Text that is only blanks, line ends or tabs, such as that between two tags, would
            // add lines with nothing to draw.
            if (child->Kind() == HtmlNodeKind::Text && child->Data().find_first_not_of(u" \n\t") != std::u16string::npos)
                lines.push_back(child->Data());
        }
        return true;
    });
    Bitmap screen = CreateBitmap(1024, 768, 1, 32, nullptr);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(screen);
    dc->SelectObject(Font::CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"LW_CJK+"));
    // Keeps TextOut from filling a box behind each line over the background already painted.
    dc->SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        // The page's own background, #000040, so both sides fill the view with the same colour.
        dc->FillRect({0, 0, 1024, 768}, Brush::CreateSolidBrush(RGB(0, 0, 0x40)));
        int y = 0;
        for (const std::u16string& line : lines) {
            // Wraps at the bottom so that every line starts on the bitmap: the 43rd line is at 42
            // * 18 = 756, the next at 774 % 768 = 6. Overprinting does not matter here.
            dc->TextOut(0, y % 768, line);
            y += 18;
        }
        benchmark::DoNotOptimize(dc->GetPixel(10, 10));
    }
    // Reported with the time, so that the cost per line can be worked out.
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(PaintTheSameTextAlone)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace plat
