/*
 * Checks layout through a whole browser: a page is loaded, laid out at a fixed view size and
 * judged by element rectangles, by pixel counts in a painted bitmap and by what clicks set off.
 * The fixture paints onto a marker colour, so that areas the page left alone can be counted.
 * Several tests change the document through scripts or new inner markup after loading, and then
 * expect rectangles, hosted controls and field state to follow. Two tests also write their picture
 * to the screenshots folder.
 */
#include "platform/html/html_layout.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/png_writer.h"
#include "platform/html/html_browser.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_test_control.h"
#include "platform/html/html_test_markup.h"
#include "platform/text/utf_conversion.h"
#include "platform/html/html_test_browser.h"
#include "tools/fixtures/png_reader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace plat {
namespace {

namespace fs = std::filesystem;

// A browser whose pages are painted into a 32-bit memory bitmap.
class LayoutTest : public test_browser::BrowserFixture {
protected:
    // Navigations recorded during loading are dropped, so that a test sees only those its own
    // clicks cause.
    void Show(const std::string& page, int width = 640, int height = 480)
    {
        ASSERT_EQ(Load(page), NavigateResult::Loaded) << ErrorText();
        m_browser->SetViewSize(width, height);
        m_navigations.clear();
    }

    // The magenta ground is a colour the test pages do not use: a pixel that still has it
    // afterwards was not painted by the browser.
    Bitmap Paint()
    {
        Size size = m_browser->ViewSize();
        Bitmap bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(bitmap);
        dc->FillRect({0, 0, size.cx, size.cy}, Brush::CreateSolidBrush(RGB(255, 0, 255)));
        m_browser->Paint(*dc);
        return bitmap;
    }

    // A missing element or rectangle is recorded as a failure under its id, and the test goes on
    // with an empty rectangle.
    Rect RectOf(std::u16string_view id)
    {
        HtmlElementPtr element = Find(id);
        std::optional<Rect> rect = element ? m_browser->ElementRect(*element) : std::nullopt;
        EXPECT_TRUE(rect) << std::string(id.begin(), id.end());
        return rect.value_or(Rect{});
    }

    // Counts exact matches only, so blended pixels at the edges of glyphs do not count. The right
    // and bottom edges are exclusive, as in the rectangles of the layout.
    static int CountColour(const Bitmap& bitmap, const Rect& area, COLORREF colour)
    {
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(bitmap);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += dc->GetPixel(x, y) == colour;
        return count;
    }

    static Point Centre(const Rect& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

};

// Follows one page from markup to pixels. Text is checked with loose lower bounds, since its
// pixels depend on the font, while pictures are checked to the exact pixel.
TEST_F(LayoutTest, AHeadlessRenderShowsTextTablesAndImages)
{
    // A 40 x 30 picture: blue above, red below.
    Bitmap picture = CreateBitmap(40, 30, 1, 24, nullptr);
    {
        // The inner block ends the DC, and with it the selection of the picture, before the file
        // is written.
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(picture);
        dc->FillRect({0, 0, 40, 15}, Brush::CreateSolidBrush(RGB(0, 0, 255)));
        dc->FillRect({0, 15, 40, 30}, Brush::CreateSolidBrush(RGB(255, 0, 0)));
    }
    fs::create_directories(m_install / "image");
    ASSERT_TRUE(WriteBmpFile(m_install / "image" / "seal.bmp", picture));
    // The two images name the same file, once with a backslash and once with a slash, and both
    // must be found below the install folder.
    Show(R"html(<html><body bgcolor=#ffffff>
        <p id=title><b>古籍全文檢索</b> Classical texts</p>
        <TABLE id=grid BORDER=1 CELLPADDING=4 CELLSPACING=0 WIDTH=300>
          <TR><TD id=a BGCOLOR=#00ff00>經部</TD><TD id=b>史部</TD></TR>
          <TR><TD id=c>子部</TD><TD id=d BGCOLOR=yellow>集部</TD></TR>
        </TABLE>
        <IMG id=seal SRC="image\seal.bmp">
        <IMG id=big SRC="image/seal.bmp" WIDTH=80 HEIGHT=60>
        </body></html>)html");
    Bitmap shot = Paint();
    fs::create_directories("screenshots");
    ASSERT_TRUE(WritePng("screenshots/html_page.png", shot));
    // Reading the file back proves that the written PNG can be decoded and has the width of the
    // view.
    std::optional<PngPixels> png = ReadPngFile("screenshots/html_page.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);

    // Text: black ink inside the paragraph.
    EXPECT_GT(CountColour(shot, RectOf(u"title"), RGB(0, 0, 0)), 50);
    // The table: cell backgrounds and the cells side by side below the text.
    Rect a = RectOf(u"a");
    Rect b = RectOf(u"b");
    Rect d = RectOf(u"d");
    // With whole pixels this means a.top >= bottom: the table may touch the paragraph but not
    // overlap it.
    EXPECT_GT(a.top, RectOf(u"title").bottom - 1);
    EXPECT_EQ(a.top, b.top);
    EXPECT_GT(b.left, a.left);
    EXPECT_GT(d.top, a.top);
    EXPECT_EQ(RectOf(u"grid").Width(), 300);
    // A third of the cell is enough, because the glyphs and the border cover part of the
    // background.
    EXPECT_GT(CountColour(shot, a, RGB(0, 255, 0)), a.Width() * a.Height() / 3);
    EXPECT_GT(CountColour(shot, d, RGB(255, 255, 0)), d.Width() * d.Height() / 3);
    EXPECT_GT(CountColour(shot, b, RGB(0, 0, 0)), 10) << "text in the cell";
    // The picture at its own size and stretched.
    Rect seal = RectOf(u"seal");
    EXPECT_EQ(seal.Width(), 40);
    EXPECT_EQ(seal.Height(), 30);
    // The upper 15 of 30 rows are blue, so exactly 40 * 15 = 600 pixels must match; one row of
    // offset or a blended edge would fail.
    EXPECT_EQ(CountColour(shot, {seal.left, seal.top, seal.right, seal.top + 15}, RGB(0, 0, 255)), 40 * 15);
    EXPECT_EQ(CountColour(shot, {seal.left, seal.top + 15, seal.right, seal.bottom}, RGB(255, 0, 0)), 40 * 15);
    Rect big = RectOf(u"big");
    EXPECT_EQ(big.Width(), 80);
    // Stretched from 40 x 30 to 80 x 60, the red half fills 30 rows of 80 pixels, 2400 in all.
    EXPECT_EQ(CountColour(shot, big, RGB(255, 0, 0)), 80 * 30);
    // Nothing is left unpainted.
    EXPECT_EQ(CountColour(shot, {0, 0, 640, 480}, RGB(255, 0, 255)), 0);
}

// The empty FrmResult takes the result list that a test puts in, and onclickdisplay leaves its
// argument in the sClicked attribute of mainbrow, where a test can read that the handler ran.
constexpr char kResultPage[] = R"html(<html><body bgcolor=#000040>
    <span id=mainbrow></span>
    <div id=FrmResult></div>
    <script>
      function onclickdisplay(n) { document.all.item("mainbrow", 0).setAttribute("sClicked", n); }
    </script></body></html>)html";

// Gives the links in document order. The shared pointers keep the elements alive even when a test
// replaces the list they came from.
std::vector<HtmlElementPtr> Anchors(HtmlElement& root)
{
    std::vector<HtmlElementPtr> anchors;
    ForEachElement(root, [&](HtmlElement& element) {
        if (element.Is(u"a"))
            anchors.push_back(std::static_pointer_cast<HtmlElement>(element.shared_from_this()));
        return true;
    });
    return anchors;
}

// Two hits give four anchors in document order: 0 and 1 belong to the first hit, 2 starts the
// second. Rectangles, colours and clicks are all taken from this one order.
TEST_F(LayoutTest, TheResultListIsLaidOutAndItsLinksAreClickable)
{
    Show(kResultPage, 797, 675);
    ASSERT_TRUE(SetInnerHtml(*Find(u"FrmResult"), test_markup::FullTextResultList(test_markup::TwoHits())));
    Bitmap shot = Paint();
    fs::create_directories("screenshots");
    WritePng("screenshots/html_result_list.png", shot);

    std::vector<HtmlElementPtr> anchors = Anchors(*Find(u"FrmResult"));
    ASSERT_EQ(anchors.size(), 4u);
    std::vector<Rect> rects;
    for (const HtmlElementPtr& anchor : anchors) {
        std::optional<Rect> rect = m_browser->ElementRect(*anchor);
        ASSERT_TRUE(rect);
        EXPECT_FALSE(rect->IsEmpty());
        rects.push_back(*rect);
    }
    // Hits in rows: the second hit's links lie below the first's; the table
    // is three quarters of the view and centred.
    EXPECT_GT(rects[2].top, rects[0].top);
    EXPECT_GT(rects[1].left, rects[0].left);
    std::vector<HtmlElementPtr> tables;
    ForEachElement(*Find(u"FrmResult"), [&](HtmlElement& element) {
        if (element.Is(u"table"))
            tables.push_back(std::static_pointer_cast<HtmlElement>(element.shared_from_this()));
        return true;
    });
    // The walk visits a parent before its children, so the first table found encloses any table
    // nested in it.
    std::optional<Rect> outer = m_browser->ElementRect(*tables[0]);
    ASSERT_TRUE(outer);
    // The body has a margin of 8 pixels on each side: 797 - 16 = 781, and three quarters of that
    // is 585 in whole numbers.
    int bodyWidth = 797 - 16;
    EXPECT_NEAR(outer->Width(), bodyWidth * 3 / 4, 2);
    // Compares the gaps left and right of the table, both measured from the edge of the body. A
    // table from 106 to 691 has 106 - 8 = 98 on the left and 781 - 691 + 8 = 98 on the right.
    EXPECT_NEAR(outer->left - 8, bodyWidth - outer->right + 8, 2);
    // font-size:16 without unit: 16-pixel text, so a link is at least as
    // high as the text and not much higher.
    EXPECT_GE(rects[0].Height(), 16);
    EXPECT_LE(rects[0].Height(), 24);
    // The link colour as written; the stray apostrophe still gives a colour.
    EXPECT_GT(CountColour(shot, rects[0], RGB(0xdc, 0xdc, 0xdc)), 10);
    EXPECT_GT(CountColour(shot, rects[2], RGB(0xdc, 0xcd, 0x00)), 10);

    Point first = Centre(rects[0]);
    EXPECT_TRUE(m_browser->ClickAt(first.x, first.y));
    EXPECT_EQ(m_navigations, (std::vector<std::u16string>{u"srch.exe:cmd=fetchpage&pageid=A0010203"}));
    EXPECT_EQ(Find(u"mainbrow")->GetAttributeText(u"sClicked"), u"1") << "the handler ran first";
    // Cleared so that the check after the next click speaks of that click alone.
    m_navigations.clear();
    Point none = Centre(rects[2]);
    m_browser->ClickAt(none.x, none.y);
    EXPECT_TRUE(m_navigations.empty()) << "an anchor without HREF goes nowhere";
    // A point left of the view hits no element, so the click reports that nothing handled it.
    EXPECT_FALSE(m_browser->ClickAt(-5, 10));
}

// The navigation callback replaces the list that holds the clicked link, so the element leaves the
// tree while its click is still being handled. The click must still finish, and the layout must
// serve the new list both inside the callback and after it.
TEST_F(LayoutTest, ALinkWhoseNavigationReplacesItsListIsSafe)
{
    Show(kResultPage, 797, 675);
    HtmlElementPtr frame = Find(u"FrmResult");
    ASSERT_TRUE(SetInnerHtml(*frame, test_markup::FullTextResultList(test_markup::TwoHits())));
    Paint();
    std::optional<Rect> link = m_browser->ElementRect(*Anchors(*frame)[0]);
    ASSERT_TRUE(link);
    int replaced = 0;
    m_onNavigate = [&](const std::u16string&, bool&) {
        SetInnerHtml(*frame, test_markup::BookNameResultList(test_markup::TwoHits()));
        // The host may ask about the new list at once.
        std::vector<HtmlElementPtr> anchors = Anchors(*frame);
        EXPECT_TRUE(m_browser->ElementRect(*anchors[0]));
        ++replaced;
    };
    Point at = Centre(*link);
    EXPECT_TRUE(m_browser->ClickAt(at.x, at.y));
    // Exactly one call: the link at the same place in the new list must not be followed by the
    // same click.
    EXPECT_EQ(replaced, 1);
    // The callback refers to locals of this test, so it is taken away before they go out of scope.
    m_onNavigate = nullptr;
    Paint();
    std::vector<HtmlElementPtr> anchors = Anchors(*frame);
    // This list has one link for each hit, where the full text list has two.
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_TRUE(m_browser->ElementRect(*anchors[1]));
}

// Controls and field state belong to the elements, not to the boxes. They must therefore survive
// when a change of the model makes a new layout, and only their rectangles may move.
TEST_F(LayoutTest, LayoutFollowsTheModelAndKeepsControlsAndFields)
{
    test_control::GaugeClass gaugeClass;
    std::string clsid = Utf16ToUtf8(test_control::kGaugeClsid.ToString());
    // The class id loses its first and last character, the braces, as the attribute takes the bare
    // id after "clsid:": from "{AB}", of size 4, substr(1, 2) leaves "AB".
    Show(R"html(<body><div id=top></div>
        <object id=pv classid="clsid:)html" + clsid.substr(1, clsid.size() - 2) + R"html(" width=320 height=200></object>
        <br><input id=name value=abc><select id=list><option>甲<option selected>乙</select>
        <input id=box type=checkbox checked></body>)html");
    std::vector<HostedControlPlacement> before = m_browser->HostedControls();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_TRUE(before[0].visible);
    EXPECT_EQ(before[0].rect.Width(), 320);
    EXPECT_EQ(before[0].rect.Height(), 200);
    Rect field = RectOf(u"name");

    // The user typed; a script puts a block above; the page lays out again.
    m_browser->UserSetValue(Find(u"name"), u"typed");
    // The height has no unit and counts as pixels. The block was empty before, so everything below
    // it moves down by exactly 100.
    ASSERT_TRUE(m_browser->RunScript(u"document.all.top.innerHTML = '<div style=\"height:100\">x</div>';"));
    std::vector<HostedControlPlacement> after = m_browser->HostedControls();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].control, before[0].control) << "the same control";
    EXPECT_EQ(after[0].rect.top, before[0].rect.top + 100);
    EXPECT_EQ(RectOf(u"name").top, field.top + 100);
    EXPECT_EQ(FieldValue(*Find(u"name")), u"typed");
    // Options count from 0, so 1 is the second one, which the markup marks as selected.
    EXPECT_EQ(SelectedIndex(*Find(u"list")), 1);
    EXPECT_TRUE(IsChecked(*Find(u"box")));
    // The field draws its state.
    Bitmap shot = Paint();
    EXPECT_GT(CountColour(shot, RectOf(u"name"), RGB(0, 0, 0)), 20);
    EXPECT_GT(CountColour(shot, RectOf(u"box"), RGB(0, 0, 0)), 9);

    // Hiding the element must not drop its control: it stays in the list as the same object and
    // only its visible flag changes.
    ASSERT_TRUE(m_browser->RunScript(u"document.all.pv.style.display = 'none';"));
    after = m_browser->HostedControls();
    EXPECT_FALSE(after[0].visible);
    EXPECT_EQ(after[0].control, before[0].control);
    // An empty value takes the inline setting away, and the element shows again.
    ASSERT_TRUE(m_browser->RunScript(u"document.all.pv.style.display = '';"));
    EXPECT_TRUE(m_browser->HostedControls()[0].visible);
}

TEST_F(LayoutTest, ChineseTextBreaksBetweenAnyTwoCharacters)
{
    // The text has no spaces, so a line can end only between two characters. Six of 16 pixels fit
    // into 100, which makes at least three lines, while the second block gives the height of a
    // single line.
    Show("<body><div id=narrow style='width:100px'>太史公曰余聞之董生周道衰廢孔子為魯司寇</div>"
         "<div id=wide>太史公曰</div></body>");
    Rect narrow = RectOf(u"narrow");
    Rect wide = RectOf(u"wide");
    EXPECT_EQ(narrow.Width(), 100);
    EXPECT_GE(narrow.Height(), 3 * wide.Height()) << "18 characters of about 16 pixels in 100";
}

// The cell is no link, yet the click must count as handled. The attribute lands on the cell
// because "this" in the handler is the element that carries onclick.
TEST_F(LayoutTest, ClicksOnHandlersOtherThanLinksRunThem)
{
    Show(R"html(<body><table><tr><td id=cell onclick="this.setAttribute('hit', 'yes')" width=100 height=40>
        <span>按此</span></td></tr></table></body>)html");
    Point at = Centre(RectOf(u"cell"));
    EXPECT_TRUE(m_browser->ClickAt(at.x, at.y));
    EXPECT_EQ(Find(u"cell")->GetAttributeText(u"hit"), u"yes");
}

} // namespace
} // namespace plat
