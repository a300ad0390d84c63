/*
 * The tests feed markup through the parser and look at the resulting tree, either by collecting
 * elements by tag or by writing the tree back to text. They cover old-style HTML, two generated
 * result lists, round trips, the depth and size limits, and the decoding of page bytes. Fragment
 * tests start from a page with one empty or small container and replace its content with
 * SetInnerHtml.
 */
#include "platform/html/html_parser.h"

#include "platform/html/html_serializer.h"
#include "platform/html/html_test_markup.h"
#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

using test_markup::ParsedPage;

// The result holds raw pointers, good only while the tree keeps those elements. Returning true
// from the callback keeps the walk going.
std::vector<HtmlElement*> ElementsNamed(HtmlElement& root, std::u16string_view tag)
{
    std::vector<HtmlElement*> found;
    ForEachElement(root, [&](HtmlElement& element) {
        if (element.Is(tag))
            found.push_back(&element);
        return true;
    });
    return found;
}

TEST(HtmlParserTest, LegacyMarkupGivesLowerCaseTagsAndValuesAsWritten)
{
    auto page = ParsedPage(u"<HTML><BODY><TABLE BORDER=0 WIDTH=75% ALIGN=CENTER><TR  VALIGN=TOP><TD height=50>"
                     u"<FONT STYLE='font-size:16' COLOR=#dcdcdc>檢索</FONT><INPUT TYPE=checkbox CHECKED id=c>"
                     u"</TABLE></BODY></HTML>");
    std::vector<HtmlElement*> tables = ElementsNamed(page->Root(), u"table");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->GetAttributeText(u"WIDTH"), u"75%");
    // Lookup ignores the case of the name, but the value keeps its own: CENTER is not lowered.
    EXPECT_EQ(tables[0]->GetAttributeText(u"align"), u"CENTER");
    std::vector<HtmlElement*> fonts = ElementsNamed(page->Root(), u"font");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->GetAttributeText(u"style"), u"font-size:16");
    EXPECT_EQ(fonts[0]->GetAttributeText(u"color"), u"#dcdcdc");
    EXPECT_EQ(fonts[0]->TextContent(), u"檢索");
    HtmlElementPtr box = page->FindElementById(u"c");
    ASSERT_TRUE(box);
    // CHECKED has no value, so presence is what counts.
    EXPECT_TRUE(box->HasAttribute(u"checked"));
    // The open cell is closed and a body exists.
    EXPECT_TRUE(page->Body());
    EXPECT_EQ(ElementsNamed(page->Root(), u"td").size(), 1u);
}

TEST(HtmlParserTest, FullTextResultListKeepsItsLinksHandlersAndStrayQuote)
{
    auto page = ParsedPage(u"<body><div id=FrmResult></div></body>");
    HtmlElementPtr frame = page->FindElementById(u"FrmResult");
    ASSERT_TRUE(SetInnerHtml(*frame, test_markup::FullTextResultList(test_markup::TwoHits())));

    std::vector<HtmlElement*> anchors = ElementsNamed(*frame, u"a");
    ASSERT_EQ(anchors.size(), 4u);
    EXPECT_EQ(anchors[0]->GetAttributeText(u"href"), u"srch.exe:cmd=fetchpage&pageid=A0010203");
    EXPECT_EQ(anchors[0]->GetAttributeText(u"onclick"), u"onclickdisplay(1)");
    EXPECT_EQ(anchors[1]->GetAttributeText(u"href"), u"srch.exe:cmd=fetchpage&pageid=A0010001");
    // The hit without a page: no HREF, no handler, its colour as written.
    EXPECT_FALSE(anchors[2]->HasAttribute(u"href"));
    EXPECT_FALSE(anchors[2]->HasAttribute(u"onclick"));
    std::vector<HtmlElement*> fonts = ElementsNamed(*anchors[2], u"font");
    ASSERT_EQ(fonts.size(), 1u);
    // An unquoted value runs up to the next blank or '>', so the stray quote becomes part of the
    // colour.
    EXPECT_EQ(fonts[0]->GetAttributeText(u"color"), u"#dcdcdc'");
    EXPECT_EQ(anchors[2]->TextContent(), u"史記卷一");

    std::vector<HtmlElement*> tables = ElementsNamed(*frame, u"table");
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0]->GetAttributeText(u"height"), u"99%");
    // Hit rows: a header, a spacer and two hits.
    EXPECT_EQ(ElementsNamed(*tables[2], u"tr").size(), 4u);
}

TEST(HtmlParserTest, BookNameListWithOpenFontsStaysInItsCells)
{
    auto page = ParsedPage(u"<body><div id=FrmResult></div></body>");
    HtmlElementPtr frame = page->FindElementById(u"FrmResult");
    ASSERT_TRUE(SetInnerHtml(*frame, test_markup::BookNameResultList(test_markup::TwoHits())));
    std::vector<HtmlElement*> anchors = ElementsNamed(*frame, u"a");
    ASSERT_EQ(anchors.size(), 2u);
    // The attribute is there with empty text. A missing HREF would give no text at all and fail
    // the comparison.
    EXPECT_EQ(anchors[1]->GetAttributeText(u"href"), u"");
    std::vector<HtmlElement*> cells = ElementsNamed(*frame, u"td");
    // A new cell closes one left open, so no cell may be a direct child of another. Only direct
    // children are checked, which still allows a table nested inside a cell.
    for (HtmlElement* cell : cells) {
        for (const HtmlNodePtr& child : cell->Children()) {
            const HtmlElement* inner = child->AsElement();
            EXPECT_FALSE(inner && inner->Is(u"td")) << "a cell inside a cell";
        }
    }
}

TEST(HtmlParserTest, InnerHtmlRoundTripsThroughTheSerialiser)
{
    struct Case {
        std::u16string_view markup;
        std::u16string_view serialised;
    };
    // The expected text shows the normal form: lower-case tags, double-quoted values, inner quotes
    // and ampersands escaped, and an open paragraph closed.
    const Case cases[] = {
        {u"<B>x</B> &amp; y", u"<b>x</b> &amp; y"},
        {u"<A HREF=a.htm?x=1&y=2 onclick='f(\"q\")'>t</A>",
            u"<a href=\"a.htm?x=1&amp;y=2\" onclick=\"f(&quot;q&quot;)\">t</a>"},
        {u"<IMG SRC=x.bmp><BR>1 &lt; 2", u"<img src=\"x.bmp\"><br>1 &lt; 2"},
        {u"<!-- note --><P>a", u"<!-- note --><p>a</p>"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        auto page = ParsedPage(u"<body><div id=d></div></body>");
        HtmlElementPtr div = page->FindElementById(u"d");
        ASSERT_TRUE(SetInnerHtml(*div, c.markup));
        EXPECT_EQ(SerializeChildren(*div), c.serialised);
        // Feeding the output back in must give the same text. If "&amp;" were escaped again or not
        // decoded, the second round would differ.
        ASSERT_TRUE(SetInnerHtml(*div, SerializeChildren(*div)));
        EXPECT_EQ(SerializeChildren(*div), c.serialised) << "second round";
    }
}

TEST(HtmlParserTest, DeepNestingIsFlattenedAtTheTreeLimit)
{
    std::u16string markup = u"<body>";
    // The divs are never closed, so each lies inside the one before and the chain would be 1000
    // levels deep.
    for (int i = 0; i < 1000; ++i)
        markup += u"<div>";
    markup += u"x";
    auto page = ParsedPage(markup);
    int deepest = 0;
    size_t divs = 0;
    ForEachElement(page->Root(), [&](HtmlElement& element) {
        deepest = std::max(deepest, element.Depth());
        divs += element.Is(u"div");
        return true;
    });
    EXPECT_LE(deepest, kMaxTreeDepth);
    // Flattening must move elements without losing any, hence the exact count beside the depth
    // check.
    EXPECT_EQ(divs, 1000u);
    EXPECT_EQ(page->Body()->TextContent(), u"x");
}

TEST(HtmlParserTest, TooMuchMarkupIsRefusedAndChangesNothing)
{
    auto page = ParsedPage(u"<body><div id=d>kept</div></body>");
    HtmlElementPtr div = page->FindElementById(u"d");
    // This is 65537 signs, one over the tag limit but far below the byte limit, so the tag count
    // alone causes the refusal.
    std::u16string tags(kMaxMarkupTags + 1, u'<');
    EXPECT_FALSE(SetInnerHtml(*div, tags));
    EXPECT_EQ(SerializeChildren(*div), u"kept");
    // This is 4194305 one-byte letters with no '<' among them, so here only the byte limit can
    // refuse.
    std::u16string big(kMaxMarkupBytes + 1, u'a');
    EXPECT_FALSE(SetInnerHtml(*div, big));
    EXPECT_FALSE(ParseHtmlDocument(*page, big));
    // Comparing pointers shows that the very same element is still in the tree, not an equal copy.
    EXPECT_EQ(page->FindElementById(u"d"), div);
}

TEST(HtmlParserTest, PageBytesDecodeAsUtf8OrAsTheActiveCodePage)
{
    // Code page 950 is Big5, where the bytes A5 76 are 史. They are not well-formed UTF-8, because
    // A5 cannot start a character, so decoding falls through to the code page. The first sample
    // spells the same character in UTF-8 behind a byte-order mark.
    SetActiveCodePage(950);
    EXPECT_EQ(DecodeHtmlBytes("\xEF\xBB\xBF<p>\xE5\x8F\xB2"), u"<p>史");
    EXPECT_EQ(DecodeHtmlBytes("<p>\xA5\x76"), u"<p>史");
    EXPECT_EQ(DecodeHtmlBytes("plain"), u"plain");
}

} // namespace
} // namespace plat
