// Test helper (included by the tests only): the markup the reader writes
// into its main page, as it writes it, for the parser, layout, click and
// fuzz tests of the browser engine.
#pragma once

#include "platform/html/html_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plat::test_markup {

// A document of the page, parsed.
inline std::shared_ptr<HtmlDocument> ParsedPage(std::u16string_view html)
{
    // A failed parse is recorded as a test failure but does not stop the test, so the caller still
    // gets a document, never null.
    auto document = HtmlDocument::Create();
    EXPECT_TRUE(ParseHtmlDocument(*document, html));
    return document;
}

// One row of a result list. FullTextResultList uses all five fields; BookNameResultList reads only
// number, pageLink and text.
struct Hit {
    int number;
    std::u16string pageLink;   // empty: the hit has no page (no HREF)
    std::u16string text;
    std::u16string bookLink;   // empty: no book page
    std::u16string bookName;
};

// The text goes in unescaped, so a "<" in it would reach the parser as markup. COLOR is written
// without quotes while STYLE has single ones.
inline std::u16string FontLabel(const std::u16string& text)
{
    return u"<FONT STYLE='font-size:16' COLOR=#dcdcdc>" + text + u"</FONT>";
}

// A link as the full-text list writes it: with a page, an anchor with an
// inline handler and HREF; without one, an anchor without HREF whose colour
// value carries a stray apostrophe.
inline std::u16string HitLink(const std::u16string& link, const std::u16string& text)
{
    // The link alone decides the form of the anchor; the text is written in both.
    if (link.empty())
        return u"<A style='text-decoration:none;font-size:16'><FONT color=#dcdcdc'>" + text + u"</FONT></A>";
    // The link is placed between single quotes as it is: an apostrophe in it would end HREF early,
    // and an "&" such as the one before "pageid" reaches the parser unescaped.
    return u"<A style='text-decoration:none;font-size:16' onclick='onclickdisplay(1)' HREF='" + link
        + u"'><FONT color=#dcdcdc>" + text + u"</FONT></A>";
}

// Builds an outer table with two rows: the first holds a nested table with the search conditions,
// the second the hits or the message that there are none.
inline std::u16string FullTextResultList(const std::vector<Hit>& hits)
{
    std::u16string html = u"<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=75% HEIGHT=99% ALIGN=CENTER "
                          u"VALIGN=TOP><TR  VALIGN=TOP><TD height=50>";
    html += u"<TABLE VALIGN=CENTER BORDER=0 WIDTH=100% CELLPADDING=0 CELLSPACING=0>";
    html += u"<TR><TD HEIGHT=20></TD></TR><TR><TD>" + FontLabel(u"全文檢索條件：") + u"</TD></TR>";
    html += u"<TR><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>檢索字串：史記</FONT></TD></TR>";
    html += u"<TR><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>書名條件：[未限定]</FONT></TD></TR>";
    html += u"<TR><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>著者條件：[未限定]</FONT></TD></TR>";
    html += u"<TR><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>分類條件：[未限定]</FONT></TD></TR>";
    // The early return has to close the conditions table and both outer rows itself, because the
    // count line and the hit table below are skipped.
    if (hits.empty()) {
        html += u"<TR><TD HEIGHT=15></TD></TR></TABLE></TD></TR><TR VALIGN=TOP><TD>";
        html += FontLabel(u"沒有檢索結果") + u"</TD></TR></TABLE>";
        return html;
    }
    // The counts are fixed text (2 in all, 1 to 2 shown) and do not follow the size of hits; they
    // agree with TwoHits. The FONT around the sentence stays open when its cell ends.
    html += u"<TR  VALIGN=BOTTOM><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>檢索結果：一共<FONT "
            u"STYLE='font-size:16' COLOR=#00FFFF>"
        + std::u16string(u"2")
        + u"</FONT>條匹配，當前顯示<FONT STYLE='font-size:16' COLOR=#00FFFF>1</FONT>至<FONT "
          u"STYLE='font-size:16' COLOR=#00FFFF>2</FONT>條結果</TD></TR><TR><TD HEIGHT=20></TD></TR></TABLE>";
    html += u"</TD></TR><TR VALIGN=TOP><TD>";
    html += u"<TABLE BORDER=0 WIDTH=100% CELLPADDING=0 CELLSPACING=0>";
    html += u"<TR><TD>" + FontLabel(u"匹配編號") + u"</TD><TD>" + FontLabel(u"匹配字符串") + u"</TD><TD>"
        + FontLabel(u"書名") + u"</TD></TR><TR><TD COLSPAN=3 HEIGHT=10></TD></TR>";
    for (const Hit& hit : hits) {
        std::u16string number;
        // Digits come out lowest first and are put in front: 12 gives "2", then "12". Zero would
        // give an empty cell.
        for (int n = hit.number; n > 0; n /= 10)
            number.insert(number.begin(), char16_t(u'0' + n % 10));
        html += u"<TR HEIGHT=25 VALIGN=CENTER><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>" + number
            + u"</FONT></TD><TD>" + HitLink(hit.pageLink, hit.text) + u"</TD><TD>"
            + HitLink(hit.bookLink, hit.bookName) + u"</TD></TR>";
    }
    html += u"</TABLE>";
    html += u"</TD></TR></TABLE>";
    return html;
}

// The book-name list: its header cells leave their FONT open.
inline std::u16string BookNameResultList(const std::vector<Hit>& hits)
{
    std::u16string html = u"<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=70% HEIGHT=100% VALIGN=TOP>";
    html += u"<TR valign=top><TD HEIGHT=20></TD></TR><TR VALIGN=TOP><TD HEIGHT=20><FONT STYLE='font-size:16' "
            u"COLOR=#dcdcdc>書名條件：史記</FONT></TD></TR>";
    html += u"<tr><td height=20></td></tr>";
    html += u"<TR><TD HEIGHT=20 VALIGN=TOP><FONT STYLE='font-size:16' COLOR=#DCDCDC>檢索結果：一共<FONT "
            u"STYLE='font-size:16' COLOR=#00FFFF>2</FONT>條結果，當前顯示第<FONT STYLE='font-size:16' "
            u"COLOR=#00FFFF>1</FONT>至<FONT STYLE='font-size:16' COLOR=#00FFFF>2</FONT>條結果</FONT></TD></TR><tr><td "
            u"height=20></td></tr>";
    html += u"<TR><TD VALIGN=TOP><TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=100% valign=top>";
    html += u"<TR valign=top height=35><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>匹配編號</TD><TD><FONT "
            u"STYLE='font-size:16' COLOR=#dcdcdc>書名</TD></TR>";
    for (const Hit& hit : hits) {
        // One digit is written, so numbers 1 to 9 come out whole. HREF is written even for an
        // empty pageLink, as HREF='', unlike in HitLink.
        html += u"<TR HEIGHT=30  VALIGN=TOP><TD><FONT STYLE='font-size:16' COLOR=#dcdcdc>"
            + std::u16string(1, char16_t(u'0' + hit.number % 10))
            + u"</FONT></TD><TD><A  style='text-decoration:none' onclick='onclickdisplay(1)' HREF='" + hit.pageLink
            + u"'><FONT STYLE='font-size:16' COLOR=#dcdcdc>" + hit.text + u"</FONT></A></TD></TR>";
    }
    html += u"</TABLE></TD></TR>";
    html += u"</TABLE>";
    return html;
}

// The first hit has both links and the second has neither, so one list takes HitLink through both
// of its forms.
inline std::vector<Hit> TwoHits()
{
    return {
        {1, u"srch.exe:cmd=fetchpage&pageid=A0010203", u"太史公曰", u"srch.exe:cmd=fetchpage&pageid=A0010001",
            u"史記"},
        {2, u"", u"史記卷一", u"", u"漢書"},
    };
}

} // namespace plat::test_markup
