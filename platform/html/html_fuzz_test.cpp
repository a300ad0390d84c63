/*
 * Feeds randomly damaged pages and fragments to the browser and then uses the result as a user
 * would, to show that no input makes it crash or hang. One test mutates whole page files and loads
 * them; the other mutates result lists and puts them into a frame of a loaded page. Both hand over
 * to Exercise, which paints, clicks, lets time pass and asks for the layout. Its results are not
 * compared with anything, so getting through the calls is the main check.
 */
#include "platform/html/html_browser.h"

#include "platform/gdi/bmp_file.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_test_markup.h"
#include "platform/text/utf_conversion.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Pages as the program's own are made: a bridge element, marker elements
// with handlers, a result frame, form fields, tables and a picture. Their
// scripts hold no loops, so that no mutation can make one run for ever.
const char* const kPages[] = {
    R"html(<html><body bgcolor=#000040 onload="navigate('setallattributes:[]')">
<span id=mainbrow sPageHandle=0></span>
<span id=pageFlag onclick="var b = document.all.item('mainbrow', 0); b.setAttribute('sSeen', b.getAttribute('sPageHandle'));"></span>
<span id=displayFlag onclick="document.all.FrmResult.style.display = 'none'"></span>
<div id=FrmResult><TABLE BORDER=0 WIDTH=75% ALIGN=CENTER><TR VALIGN=TOP><TD height=50>
<A style='text-decoration:none;font-size:16' onclick='onclickdisplay(1)' HREF='srch.exe:cmd=fetchpage&pageid=A0010203'><FONT color=#dcdcdc>太史公曰</FONT></A>
</TD></TR></TABLE></div>
<script>
function onclickdisplay(n) { document.all.item('mainbrow', 0).setAttribute('sClicked', n); }
setTimeout(function () { document.all.pageFlag.click(); }, 10);
</script></body></html>)html",
    R"html(<body><form><input id=t value=first size=20><input type=password id=p>
<input type=checkbox id=c checked onclick="this.value = this.checked">
<select id=s onchange="document.all.t.value = this.value"><option value=1>甲<option selected>乙</select>
<textarea id=a>注</textarea></form>
<script>var o = document.createElement('OPTION'); o.value = '2'; o.text = '丙'; document.all.s.add(o, 2);
document.all.t.value = escape(document.all.s.options[2].text);</script></body>)html",
    R"html(<html><body><h1 align=center>目錄</h1><ul><li>經部<li>史部</ul><ol><li>一<li>二</ol>
<table border=2 cellpadding=3 cellspacing=1 bgcolor=#ffffcc><tr><td colspan=2 nowrap>卷一</td></tr>
<tr><td width=50% bgcolor=#ccffcc valign=bottom>子</td><td align=right height=40>集</td></tr></table>
<img src="seal.bmp" width=40 height=30 align=left><p style="font-size:20;color:#336699;margin:4 8">正文</p>
<font size=+2 face="LW_CJK+" color=red>大</font><hr width=50%><pre>  pre  text</pre>
<div style="overflow:hidden;width:60px;height:20px;background-image:url(seal.bmp)">clipped text here</div>
</body></html>)html",
    // Sizes and spans far beyond what a page needs.
    R"html(<body><table width=2147483647 cellpadding=99999 cellspacing=99999><tr><td colspan=99999 rowspan=70000>x
<td width=99999999>y</table><img src=seal.bmp width=100000 height=100000>
<div style="font-size:99999px;width:-5px;margin:-99999px">大</div><font size=99>f</font><font size=-99>g</font>
<div style="background-image:url(seal.bmp);width:30000px;height:30000px"></div>
<table><tr><td><table><tr><td><table><tr><td><table><tr><td>deep</table></table></table></table>
</body>)html",
};

class HtmlFuzzSmoke : public ::testing::Test {
protected:
    HtmlFuzzSmoke()
        : m_browser(m_temp.Path())
    {
        // A small real picture under the name that the sample pages use, so that their image tags
        // and backgrounds have something to load and scale.
        Bitmap seal = CreateBitmap(8, 6, 1, 24, nullptr);
        WriteBmpFile(m_temp.Path() / "seal.bmp", seal);
        m_browser.SetBeforeNavigate([](const std::u16string& url, bool& cancel) {
            // Cancels any address with a colon, such as the srch.exe: links and the
            // setallattributes: call in the first page. The file names the tests load have no
            // colon.
            cancel = url.find(u':') != std::u16string::npos;
        });
        // The same size as the surface and the click range in Exercise; change all three together.
        m_browser.SetViewSize(320, 240);
    }

    // What a user and the program do with a page.
    void Exercise()
    {
        Bitmap surface = CreateBitmap(320, 240, 1, 32, nullptr);
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(surface);
        m_browser.Paint(*dc);
        // Points are drawn over the whole view, x from 0 to 319 and y from 0 to 239, so a click
        // can land on a link, a field or nothing at all.
        for (int i = 0; i < 4; ++i)
            m_browser.ClickAt(int(m_random() % 320), int(m_random() % 240));
        // More than the delay of 10 that the first page passes to setTimeout, so its timer is due
        // if the script survived the mutation.
        m_browser.AdvanceTime(20);
        // AllElements returns owning pointers in a list of its own, so the elements stay alive for
        // the whole loop. The rectangles are dropped; asking for them is the point.
        for (const HtmlElementPtr& element : m_browser.Document()->AllElements())
            m_browser.ElementRect(*element);
        m_browser.HostedControls();
        // The second painting covers the state that the clicks and timers left behind, which may
        // differ from the page as loaded.
        m_browser.Paint(*dc);
    }

    TempDir m_temp;
    HtmlBrowser m_browser;
    // The fixed seed makes a failing run repeatable. Each test gets a new fixture and so starts
    // the same sequence again, but an extra draw anywhere shifts every later mutation.
    std::mt19937 m_random{20240917};
};

TEST_F(HtmlFuzzSmoke, MutatedPagesLoadLayOutAndTakeClicks)
{
    int loaded = 0;
    for (const char* page : kPages) {
        std::vector<uint8_t> seed(page, page + std::char_traits<char>::length(page));
        for (int round = 0; round < 150; ++round) {
            // Each round starts from the undamaged page, so the damage does not pile up; one to
            // eight mutations are then applied.
            std::vector<uint8_t> bytes = seed;
            int changes = 1 + int(m_random() % 8);
            for (int i = 0; i < changes; ++i)
                MutateBytes(bytes, m_random);
            // Binary mode writes the mutated bytes unchanged, line ends included. The temporary
            // stream closes with this statement, before Navigate opens the file.
            std::ofstream(m_temp.Path() / "page.htm", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            loaded += m_browser.Navigate(u"page.htm") == NavigateResult::Loaded;
            // Runs even when the page did not load, on whatever document the browser then has.
            Exercise();
        }
    }
    // Four pages of 150 rounds make 600 attempts. The bound keeps the test from passing when
    // nearly all pages are refused and little is really exercised.
    EXPECT_GT(loaded, 100);
}

TEST_F(HtmlFuzzSmoke, MutatedInnerHtmlIsParsedLaidOutAndClicked)
{
    // The first page supplies both the FrmResult frame and the onclickdisplay function that its
    // links call.
    std::ofstream(m_temp.Path() / "main.htm", std::ios::binary) << kPages[0];
    ASSERT_EQ(m_browser.Navigate(u"main.htm"), NavigateResult::Loaded);
    const std::string fragments[] = {
        Utf16ToUtf8(test_markup::FullTextResultList(test_markup::TwoHits())),
        Utf16ToUtf8(test_markup::BookNameResultList(test_markup::TwoHits())),
        Utf16ToUtf8(test_markup::FullTextResultList({})),
    };
    for (const std::string& fragment : fragments) {
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes(fragment.begin(), fragment.end());
            int changes = 1 + int(m_random() % 8);
            for (int i = 0; i < changes; ++i)
                MutateBytes(bytes, m_random);
            // Mutation works on bytes and can break a UTF-8 sequence, so the fragment is decoded
            // as page bytes are before it goes in as UTF-16.
            std::u16string html = DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                bytes.size()));
            // Looked up anew each round, because the page carries over between rounds and a script
            // or click may have removed the frame or left the page. The main page is loaded again
            // when it is gone.
            HtmlElementPtr frame = m_browser.Document()->FindElementById(u"FrmResult");
            if (!frame) {
                ASSERT_EQ(m_browser.Navigate(u"main.htm"), NavigateResult::Loaded);
                frame = m_browser.Document()->FindElementById(u"FrmResult");
                ASSERT_TRUE(frame);
            }
            SetInnerHtml(*frame, html);
            Exercise();
        }
    }
}

} // namespace
} // namespace plat
