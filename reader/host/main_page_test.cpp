// The main pages of media/install in the browser control, driven through
// the page bridge as the main window drives them, with a stand-in for the
// page view control they host.
#include "controls/pageview/model/page_render_settings.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/png_writer.h"
#include "platform/html/hosted_control.h"
#include "platform/html/html_style.h"
#include "platform/html/html_test_markup.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "reader/core/profile.h"
#include "reader/host/host_test_support.h"
#include "reader/host/main_page_fixture.h"
#include "reader/host/page_attribute_table.h"
#include "reader/host/sample_pages.h"
#include "reader/host/test_page_view.h"
#include "search/page_record_token.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host_test::FakePageView;

using host_test::kMain600;
using host_test::kMain768;
using host_test::MainPage;
using MainPageTest = host_test::MainPageFixture;

// Both pages are opened in turn in the same browser; Navigate clears the recorded URLs, so the
// second page's list does not contain the first's.
TEST_F(MainPageTest, EveryElementAndAttributeOnBothPages)
{
    for (const MainPage& page : {kMain600, kMain768}) {
        SCOPED_TRACE(page.file);
        Open(page);
        EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
        // Comparing the whole list also fixes the order and rules out any further navigation
        // during loading.
        EXPECT_EQ(m_host.urls, (std::vector<std::u16string>{(m_host.Install() / page.file).u16string(),
                                   u"setallattributes:[]"}))
            << "the page asks for the reset as it loads";
        EXPECT_EQ(Integer(kAttrDisplayType), 0);
        // 5 is the colour pattern that the fixture puts in the profile, so finding it here shows
        // that the reset was answered from that profile.
        EXPECT_EQ(Integer(kAttrColorPattern), 5);

        plat::HtmlElementPtr bridge = Find(u"mainbrow");
        ASSERT_TRUE(bridge);
        // The bridge's attributes live on the "mainbrow" element. An attribute missing from the
        // markup would come back as null here.
        for (const char16_t* name : PageAttributeTable)
            EXPECT_NE(bridge->GetAttribute(name), nullptr) << plat::Utf16ToUtf8(name);
        for (const char16_t* id : {u"pageFlag", u"displayFlag", u"datumAdd", u"BookFlag", u"ActionFlag", u"Pattern",
                 u"CurFont", u"tdStatus", u"FrmResult"})
            EXPECT_TRUE(Find(id)) << plat::Utf16ToUtf8(id);

        // The page view control, hosted by its class id below the two bands,
        // and the page filling the browser area.
        std::vector<plat::HostedControlPlacement> hosted = m_host.Engine().HostedControls();
        ASSERT_EQ(hosted.size(), 1u);
        EXPECT_EQ(hosted[0].element->Id(), u"QvroPage");
        EXPECT_EQ(hosted[0].element->Control()->Clsid(), host_test::kPageViewClsid);
        ASSERT_TRUE(m_view);
        EXPECT_EQ(hosted[0].control, plat::DispatchPtr(m_view));
        EXPECT_TRUE(hosted[0].visible);
        // The status line and the names line take one band each: on the larger page the control
        // starts at 2 * 22 = 44 and reaches 797 by 675, on the smaller one it starts at 36.
        EXPECT_EQ(hosted[0].rect, (plat::Rect{0, 2 * page.band, page.width, page.height}));
        std::optional<plat::Rect> status = RectOf(u"tdStatus");
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, (plat::Rect{0, 0, page.width, page.band}));
        EXPECT_EQ(Display(u"FrmResult"), u"none");
    }
}

// Follows one page from the catalogue's events through the fetch to the painted pixels. The record
// is destroyed halfway, so the second half can succeed only from what the control has copied.
TEST_F(MainPageTest, RoadOfAPage)
{
    std::string error;
    std::optional<host_test::SamplePage> sample = host_test::SampleTextPage(m_host.Root(), 3, error);
    ASSERT_TRUE(sample) << error;
    Open(kMain768);
    ASSERT_TRUE(m_view);
    // The catalogue's events during the fetch.
    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrBookName, sample->bookName));
    // The roll name is set after this click on purpose: the later check of "rollName" then shows
    // that the page does not depend on this click for it.
    m_host.bridge.ClickElement("BookFlag");
    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrRollName, sample->rollName));
    m_host.bridge.SetElementHtml("tdStatus",
        u"&nbsp;<font style='font-size:14' color=E2DCD2>" + sample->bookName + u" > " + sample->rollName + u"</font>");

    // The fetch: the record is registered for the command, published, the
    // page's flag clicked, then the record is freed.
    auto record = std::make_unique<PageRecord>(sample->record);
    // Kept outside the block so the same text can be looked up again once its token is gone.
    std::u16string tokenText;
    {
        // The token makes the record reachable under its text for the length of this block. The
        // click has to happen inside it, because the page hands the control the text, not the
        // record.
        PageRecordToken token(*record);
        tokenText = token.Text();
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrPageHandle, tokenText));
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrPageNo, record->pageNumber));
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(1)));
        m_host.bridge.ClickElement("pageFlag");
        EXPECT_TRUE(m_view->loaded) << "the control had the record before the click returned";
    }
    // Overwriting the bytes before freeing them makes a control that still pointed into the record
    // draw something visibly different, rather than pass by luck on memory that kept its old
    // content.
    std::fill(record->data.begin(), record->data.end(), uint8_t(0xEE));
    record.reset();
    EXPECT_EQ(LookupPageRecord(plat::Utf16ToUtf8(tokenText)), nullptr);

    EXPECT_EQ(m_view->urls, std::vector<std::u16string>{tokenText});
    EXPECT_EQ(m_view->displayTypes, std::vector<int16_t>{1});
    EXPECT_EQ(m_view->pageNumber, sample->record.pageNumber);
    EXPECT_EQ(m_view->bookNames, std::vector<std::u16string>{sample->bookName});
    EXPECT_EQ(Find(u"rollName")->TextContent(), sample->rollName) << "the roll named after the book's click";
    EXPECT_EQ(m_view->notes.size(), 1u);
    // Going by the calls in these tests, 1 goes with the page pane being shown and 0 with the
    // result list being shown, whatever the name suggests.
    EXPECT_EQ(m_view->hidePages.back(), 1);
    // An empty display value means that the style does not hide the element; "none" means it does.
    // A missing element would give "<missing>" and fail both comparisons.
    EXPECT_EQ(Display(u"pagePane"), u"");
    EXPECT_EQ(Display(u"FrmResult"), u"none");
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();

    // Painted afterwards from the control's own copy, inside the face.
    std::unique_ptr<plat::DC> dc = Screenshot(kMain768);
    const plat::BitmapSurface& surface = *dc->TargetSurface();
    ASSERT_TRUE(plat::WritePng(host_test::RenderFolder() / "main768_road_of_a_page.png", surface));
    // The control's rectangle on the larger page, below the two bands of 22 pixels: 797 wide and
    // 675 - 44 = 631 high.
    const plat::Rect control{0, 44, 797, 675};
    const PagePatternColours colours = PatternColours(1);
    int background = 0;
    int text = 0;
    // Every second pixel in both directions is sampled, about 797 * 631 / 4 = 125726 points. The
    // ground must take up more than a third of them, 41908; the characters need only 200.
    for (int y = control.top; y < control.bottom; y += 2) {
        for (int x = control.left; x < control.right; x += 2) {
            plat::COLORREF c = surface.ValueToColor(surface.GetValue(x, y));
            background += c == colours.background;
            text += c == colours.text;
        }
    }
    EXPECT_GT(background, 797 * 631 / 4 / 3) << "the page's ground fills the control";
    EXPECT_GT(text, 200) << "characters drawn";
    EXPECT_EQ(surface.ValueToColor(surface.GetValue(400, 5)), plat::RGB(0x1E, 0x28, 0x2D)) << "the status line";
}

// The cases run in order on one open page and build on each other: the control's lists grow from
// case to case, so a new case in the middle can change what later ones must expect.
TEST_F(MainPageTest, EachMarkerHandsItsAttributesToTheControl)
{
    using plat::Variant;
    Open(kMain768);
    ASSERT_TRUE(m_view);
    // A function rather than a value, since the two display states have to be read again after
    // each click.
    auto pane = [this] { return std::make_pair(Display(u"pagePane"), Display(u"FrmResult")); };
    struct Case {
        const char* what;
        // Attribute index and value, set in this order before the marker is clicked; the list may
        // be empty, as for "CurFont".
        std::vector<std::pair<int32_t, Variant>> attributes;
        const char* marker;
        std::function<void()> check;
    };
    // Number of calls recorded after the last case that showed a page. The checks capture it by
    // reference, so one case can leave it for the next.
    size_t hidden = 0;
    const Case cases[] = {
        {"result list shown", {{kAttrDisplayType, Variant(int32_t(3))}}, "displayFlag",
            [&] {
                EXPECT_EQ(pane(), std::make_pair(std::u16string(u"none"), std::u16string(u"")));
                EXPECT_EQ(m_view->hidePages.back(), 0);
            }},
        {"text page shown", {{kAttrDisplayType, Variant(int32_t(1))}}, "displayFlag",
            [&] {
                EXPECT_EQ(pane(), std::make_pair(std::u16string(u""), std::u16string(u"none")));
                EXPECT_EQ(m_view->hidePages.back(), 1);
                // Remembered so that the image case can demand exactly one more call, and the
                // search case none.
                hidden = m_view->hidePages.size();
            }},
        {"image page shown", {{kAttrDisplayType, Variant(int32_t(2))}}, "displayFlag",
            [&] {
                // The last value was already 1 after the text page, so only the count shows that
                // the control was told again.
                EXPECT_EQ(m_view->hidePages.size(), hidden + 1);
                EXPECT_EQ(m_view->hidePages.back(), 1);
                hidden = m_view->hidePages.size();
            }},
        {"a search running changes nothing", {{kAttrDisplayType, Variant(int32_t(4))}}, "displayFlag",
            [&] { EXPECT_EQ(m_view->hidePages.size(), hidden); }},
        {"note stored", {{kAttrDatumNew, Variant(int32_t(77))}}, "datumAdd",
            [&] { EXPECT_EQ(m_view->datumNews, std::vector<int32_t>{77}); }},
        {"book names", {{kAttrBianName, Variant(u"初編")}, {kAttrBuName, Variant(u"史部")}, {kAttrBookName, Variant(u"史記")},
                           {kAttrRollName, Variant(u"卷一")}},
            "BookFlag",
            [&] {
                EXPECT_EQ(m_view->bookNames, std::vector<std::u16string>{u"史記"});
                EXPECT_EQ(Find(u"bianName")->TextContent(), u"初編");
                EXPECT_EQ(Find(u"buName")->TextContent(), u"史部");
                EXPECT_EQ(Find(u"bookName")->TextContent(), u"史記");
                EXPECT_EQ(Find(u"rollName")->TextContent(), u"卷一");
            }},
        {"action 0", {{kAttrQvroAction, Variant(int32_t(0))}}, "ActionFlag", [&] { EXPECT_EQ(m_view->actions.back(), 0); }},
        {"action 4", {{kAttrQvroAction, Variant(int32_t(4))}}, "ActionFlag", [&] { EXPECT_EQ(m_view->actions.back(), 4); }},
        {"zoom on", {{kAttrQvroAction, Variant(int32_t(101))}}, "ActionFlag",
            [&] { EXPECT_EQ(m_view->displayModes, std::vector<int16_t>{1}); }},
        {"zoom off", {{kAttrQvroAction, Variant(int32_t(100))}}, "ActionFlag",
            [&] { EXPECT_EQ(m_view->displayModes, (std::vector<int16_t>{1, 0})); }},
        {"an unknown action goes nowhere", {{kAttrQvroAction, Variant(int32_t(7))}}, "ActionFlag",
            [&] {
                // Both lists are compared, because an action reaches the control in one of two
                // ways: 0 and 4 as actions, 101 and 100 as display mode 1 and 0.
                EXPECT_EQ(m_view->actions, (std::vector<int16_t>{0, 4}));
                EXPECT_EQ(m_view->displayModes.size(), 2u);
            }},
        {"colour pattern", {{kAttrColorPattern, Variant(int32_t(3))}}, "Pattern",
            [&] { EXPECT_EQ(m_view->patterns, std::vector<int32_t>{3}); }},
        {"font", {}, "CurFont", [&] { EXPECT_EQ(m_view->fontCalls, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [index, value] : c.attributes) {
            // The bridge has separate calls for text and for integers, so the variant's type
            // decides which is used. A value of another type would wrongly go down the integer
            // path, so cases hold only these two.
            if (value.Vt() == plat::VT_BSTR)
                ASSERT_TRUE(m_host.bridge.SetPageAttribute(index, value.BstrValue().View()));
            else
                ASSERT_TRUE(m_host.bridge.SetPageAttribute(index, value.I4()));
        }
        // The click comes after the attributes because the page reads them when its marker is
        // clicked.
        m_host.bridge.ClickElement(c.marker);
        c.check();
    }
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
}

TEST_F(MainPageTest, ControlEventsReachTheHostAsCommandUrlsAtOnce)
{
    Open(kMain768);
    ASSERT_TRUE(m_view);
    std::vector<std::u16string> commands;
    onCommand = [&](const std::u16string& url) { commands.push_back(url); };

    m_view->FireAddDatum(1234567);
    // Checked straight after the event, without pumping messages, so a command that was merely
    // queued would be missed here.
    EXPECT_EQ(commands, std::vector<std::u16string>{u"adddatum:1234567"}) << "before the event returned";
    m_view->FireHanziInfo(0x4E2D);
    // The character code travels in decimal: 0x4E2D is 20013.
    EXPECT_EQ(commands, (std::vector<std::u16string>{u"adddatum:1234567", u"showdictionary:20013"}));
    // A navigation that went through would have loaded another page and created another view. The
    // host's sink cancels both commands, so the last view is still this one.
    EXPECT_EQ(host_test::FakePageViewClass::Last(), m_view) << "cancelled: the page stays";
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
}

TEST_F(MainPageTest, NavigationsOutsideAreRefusedThoughTheHostLeavesThemUncancelled)
{
    Open(kMain768);
    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrBookName, u"史記"));
    // Holding the document keeps it alive, so a new one cannot turn up at the same address and
    // pass the comparison below.
    std::shared_ptr<plat::HtmlDocument> document = m_host.Engine().Document();
    // The outside page has a "mainbrow" element of its own but no book name. If it were loaded,
    // the bridge would find an element, yet the name read back would differ.
    std::ofstream(m_host.Root() / "outside.htm") << "<body><span id=mainbrow></span></body>";
    // A web address, an absolute path and a relative path, the last two leading to the same file
    // beside the installation folder.
    for (std::u16string url : {std::u16string(u"http://www.example.com/main768.htm"), (m_host.Root() / "outside.htm").u16string(),
             std::u16string(u"../outside.htm")}) {
        m_host.Navigate(url);
        // The host saw the URL and did not cancel it, as it is none of its commands; the refusal
        // therefore comes from the browser control.
        EXPECT_EQ(m_host.urls, std::vector<std::u16string>{url});
        EXPECT_EQ(m_host.Engine().Document(), document) << plat::Utf16ToUtf8(url);
        char16_t name[8];
        EXPECT_TRUE(m_host.bridge.GetPageAttribute(kAttrBookName, name, 8));
        EXPECT_EQ(std::u16string(name), u"史記");
    }
}

// The result lists as the program writes them into "FrmResult".
TEST_F(MainPageTest, ResultListsAreLaidOutAndTheirLinksClickable)
{
    Open(kMain768);
    std::vector<std::u16string> commands;
    onCommand = [&](const std::u16string& url) { commands.push_back(url); };
    m_host.bridge.SetElementHtml("FrmResult", plat::test_markup::FullTextResultList(plat::test_markup::TwoHits()));
    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(3)));
    m_host.bridge.ClickElement("displayFlag");
    ASSERT_EQ(Display(u"FrmResult"), u"");

    std::optional<plat::Rect> frame = RectOf(u"FrmResult");
    // Layout gives the frame a rectangle only after the display type has been applied, so an empty
    // one would make the checks of the links below meaningless.
    ASSERT_TRUE(frame && !frame->IsEmpty());
    std::vector<plat::HtmlElementPtr> links;
    for (const plat::HtmlElementPtr& element : m_host.Engine().Document()->AllElements()) {
        if (element->Is(u"a"))
            links.push_back(element);
    }
    ASSERT_EQ(links.size(), 4u) << "two hits with a page and a book link each";
    for (const plat::HtmlElementPtr& link : links) {
        std::optional<plat::Rect> rect = m_host.Engine().ElementRect(*link);
        ASSERT_TRUE(rect && !rect->IsEmpty());
        // An intersection equal to the link's own rectangle means that no part of the link sticks
        // out of the frame.
        EXPECT_EQ(rect->Intersect(*frame), *rect) << "inside the frame";
    }

    // A link without HREF (the hit without a page) navigates nowhere.
    std::optional<plat::Rect> plain = m_host.Engine().ElementRect(*links[2]);
    // Two pixels in from the left and halfway down hits the link's text even when the link is
    // short. The list must still be shown afterwards.
    m_host.Engine().ClickAt(plain->left + 2, plain->top + plain->Height() / 2);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(Display(u"FrmResult"), u"");

    // The hit's link: onclickdisplay(1) shows the page pane, the fetch
    // command reaches the host, which writes a new list over the clicked
    // anchor while the click is still running.
    onCommand = [&](const std::u16string& url) {
        commands.push_back(url);
        // Replaces the list from within the click on one of its links, as the program does, so the
        // browser has to finish a click whose anchor has left the page.
        m_host.bridge.SetElementHtml("FrmResult",
            plat::test_markup::BookNameResultList(plat::test_markup::TwoHits()));
    };
    std::optional<plat::Rect> hit = m_host.Engine().ElementRect(*links[0]);
    ASSERT_TRUE(m_host.Engine().ClickAt(hit->left + 2, hit->top + hit->Height() / 2));
    // Exactly one command: the list written during the click must not receive that click as well.
    EXPECT_EQ(commands, std::vector<std::u16string>{u"srch.exe:cmd=fetchpage&pageid=A0010203"});
    EXPECT_EQ(Display(u"pagePane"), u"");
    EXPECT_EQ(Display(u"FrmResult"), u"none");
    EXPECT_EQ(m_view->hidePages.back(), 1);

    // The new list is there and clickable as well.
    m_host.bridge.ClickElement("displayFlag");
    std::vector<plat::HtmlElementPtr> bookLinks;
    for (const plat::HtmlElementPtr& element : m_host.Engine().Document()->AllElements()) {
        if (element->Is(u"a"))
            bookLinks.push_back(element);
    }
    // The book list has one link for each hit, while the full text list had two, so the count also
    // shows that the old list was replaced and not added to.
    ASSERT_EQ(bookLinks.size(), 2u);
    // This handler only records; the previous one would write the list again during the next
    // click.
    onCommand = [&](const std::u16string& url) { commands.push_back(url); };
    std::optional<plat::Rect> first = m_host.Engine().ElementRect(*bookLinks[0]);
    ASSERT_TRUE(first && !first->IsEmpty());
    m_host.Engine().ClickAt(first->left + 2, first->top + first->Height() / 2);
    // The earlier click left the same command in the list, and this looks at the last entry only.
    EXPECT_EQ(commands.back(), u"srch.exe:cmd=fetchpage&pageid=A0010203");
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
}

TEST_F(MainPageTest, TheStatusLineTakesTheCataloguePath)
{
    Open(kMain768);
    m_host.bridge.SetElementHtml("tdStatus", u"&nbsp;<font style='font-size:14' color=E2DCD2>初編 > 史部 > 史記</font>");
    // The markup's "&nbsp;" has become the character U+00A0, the font tag adds no text, and the
    // bare ">" signs survive as text.
    EXPECT_EQ(Find(u"tdStatus")->TextContent(), u"\u00A0初編 > 史部 > 史記");
    std::unique_ptr<plat::DC> dc = Screenshot(kMain768);
    const plat::BitmapSurface& surface = *dc->TargetSurface();
    bool ink = false;
    // The search covers the status line's 22 rows and the left 200 columns, where the path begins,
    // and both loops stop at the first pixel in the font's colour.
    for (int y = 0; y < 22 && !ink; ++y)
        for (int x = 0; x < 200 && !ink; ++x)
            ink = surface.ValueToColor(surface.GetValue(x, y)) == plat::RGB(0xE2, 0xDC, 0xD2);
    EXPECT_TRUE(ink) << "the path is drawn in the status line";
}

// The main window's face at 1024 x 768: a window of the slate ground with
// the browser control in its browser area, the page view control in its
// own window inside the page.
constexpr plat::COLORREF kGround = plat::RGB(57, 74, 81);
// Registered while the program's globals are initialised, so the class exists before a fixture
// creates a window of it. The test checks the result.
const bool kFaceClass = plat::RegisterClass({0, nullptr, nullptr, plat::Brush::CreateSolidBrush(kGround), u"MainFaceTest"});

struct Screen {
    Screen()
        : frame(plat::CreateWindowEx(0, u"MainFaceTest", u"", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 1024, 768, nullptr, 0))
    {
    }
    // Declared before the frame and therefore set up first: the window is created in an
    // environment that already exists, and the environment outlasts the frame member.
    plat::testing::UiTestEnvironment environment;
    plat::HWND frame;
};

// Base classes are built in the order listed. Screen has to come first, because the page fixture's
// constructor already needs the frame as its parent window.
class MainPageOnScreen : protected Screen, public host_test::MainPageFixture {
protected:
    // The browser area runs from (227, 93) to the frame's lower right corner, 1024 - 227 = 797 by
    // 768 - 93 = 675, the size of the larger page.
    MainPageOnScreen()
        : MainPageFixture(frame, {227, 93, 1024, 768})
    {
    }
};

TEST_F(MainPageOnScreen, ThePageShowsInsideTheFace)
{
    ASSERT_TRUE(kFaceClass && frame);
    std::string error;
    std::optional<host_test::SamplePage> sample = host_test::SampleTextPage(m_host.Root(), 0, error);
    ASSERT_TRUE(sample) << error;
    Open(kMain768);
    plat::testing::PumpPending();
    ASSERT_TRUE(m_view);
    ASSERT_TRUE(m_view->Window().m_hWnd) << "the browser hosted the page view in a window";
    // The page view's window must sit directly in the browser's window, not in the frame, so it
    // moves and is clipped with the browser.
    EXPECT_EQ(plat::GetParent(m_view->Window().m_hWnd), m_host.Control().Window()->m_hWnd);

    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrBookName, sample->bookName));
    ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrRollName, sample->rollName));
    m_host.bridge.ClickElement("BookFlag");
    m_host.bridge.SetElementHtml("tdStatus",
        u"&nbsp;<font style='font-size:14' color=E2DCD2>" + sample->bookName + u" > " + sample->rollName + u"</font>");
    {
        // The record is declared before the token, so the token goes first at the end of the block
        // and never refers to a freed record.
        auto record = std::make_unique<PageRecord>(sample->record);
        PageRecordToken token(*record);
        m_host.bridge.SetPageAttribute(kAttrPageHandle, token.Text());
        m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(1));
        m_host.bridge.ClickElement("pageFlag");
    }
    // The record is gone by now; whatever is painted while these messages are handled comes from
    // the control's own copy.
    plat::testing::PumpPending();
    ASSERT_TRUE(plat::SaveScreenshot(host_test::RenderFolder() / "main768_screen.png"));

    std::unique_ptr<plat::DC> probe = plat::DC::CreateCompatibleDC(nullptr);
    probe->SelectObject(plat::CaptureScreen());
    // x = 100 lies left of the browser area, which starts at 227, so the frame's own ground must
    // show there.
    EXPECT_EQ(probe->GetPixel(100, 300), kGround) << "the main window around the browser";
    EXPECT_EQ(probe->GetPixel(227 + 600, 93 + 5), plat::RGB(0x1E, 0x28, 0x2D)) << "the status line";
    const PagePatternColours colours = PatternColours(1);
    int text = 0;
    int ground = 0;
    // Screen coordinates: the browser's top at 93 plus the two bands of 44. One pixel in nine is
    // read, about 55878, and a third of them, 18626, must be ground.
    for (int y = 93 + 44; y < 768; y += 3) {
        for (int x = 227; x < 1024; x += 3) {
            plat::COLORREF c = probe->GetPixel(x, y);
            text += c == colours.text;
            ground += c == colours.background;
        }
    }
    EXPECT_GT(text, 100) << "the page's characters in the page view's window";
    EXPECT_GT(ground, 797 * 631 / 9 / 3);

    // The result list hides the page view's window.
    m_host.bridge.SetElementHtml("FrmResult", plat::test_markup::FullTextResultList(plat::test_markup::TwoHits()));
    m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(3));
    m_host.bridge.ClickElement("displayFlag");
    plat::testing::PumpPending();
    // In the windowed case, hiding the pane in the page is not enough: the page view has a window
    // of its own that would otherwise cover the list.
    EXPECT_FALSE(plat::IsWindowVisible(m_view->Window().m_hWnd));
    ASSERT_TRUE(plat::SaveScreenshot(host_test::RenderFolder() / "main768_screen_results.png"));

    // A click on a hit's link on the screen goes to the host as its command.
    std::vector<std::u16string> commands;
    onCommand = [&](const std::u16string& url) { commands.push_back(url); };
    plat::HtmlElementPtr link;
    for (const plat::HtmlElementPtr& element : m_host.Engine().Document()->AllElements()) {
        // Keeps the first link found, which is the first hit's page link.
        if (!link && element->Is(u"a"))
            link = element;
    }
    ASSERT_TRUE(link);
    plat::Rect rect = *m_host.Engine().ElementRect(*link);
    // The element's rectangle is relative to the page, and the click needs screen coordinates,
    // hence the browser's offset of 227 and 93. The click passes through the window messages,
    // unlike ClickAt in the other tests.
    plat::testing::PushClick({227 + rect.left + 2, 93 + rect.top + rect.Height() / 2});
    plat::testing::PumpPending();
    EXPECT_EQ(commands, std::vector<std::u16string>{u"srch.exe:cmd=fetchpage&pageid=A0010203"});
    EXPECT_TRUE(plat::IsWindowVisible(m_view->Window().m_hWnd)) << "onclickdisplay(1) showed the page again";
}

} // namespace
