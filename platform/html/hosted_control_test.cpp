/*
 * Checks hosted controls from class id text to release, mostly by loading small pages through the
 * browser fixture and looking at the Gauge control they create. GaugeObject writes the OBJECT
 * markup, GaugeClass::Last() gives the test the control behind it, and results are read from the
 * control's fields, the page's text, the recorded navigations or the error text. The lifetime
 * tests hold the control weakly, so that the test itself does not keep it alive.
 */
#include "platform/html/hosted_control.h"

#include "platform/html/html_browser.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_test_control.h"
#include "platform/html/html_test_browser.h"
#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

#include <fstream>

namespace plat {
namespace {

namespace fs = std::filesystem;
using test_control::Gauge;
using test_control::GaugeClass;

// Here braces is a switch, not text to insert: empty strips the outer braces from the class id,
// anything else leaves them on.
std::string GaugeObject(std::string_view id, std::string_view braces = "")
{
    std::string clsid = Utf16ToUtf8(test_control::kGaugeClsid.ToString());
    if (braces.empty())
        clsid = clsid.substr(1, clsid.size() - 2);
    return "<object id=" + std::string(id) + " classid=\"clsid:" + clsid + "\" width=300 height=200></object>";
}

class HostedControlTest : public test_browser::BrowserFixture {
protected:
    GaugeClass m_class;
};

TEST(ObjectClassIdTest, AcceptsTheFormsPagesWrite)
{
    const Guid expected = *Guid::Parse(std::u16string_view(u"{8856F961-340A-11D0-A96B-00C04FD705A2}"));
    EXPECT_EQ(ParseObjectClassId(u"clsid:8856F961-340A-11D0-A96B-00C04FD705A2"), expected);
    EXPECT_EQ(ParseObjectClassId(u"CLSID:{8856f961-340a-11d0-a96b-00c04fd705a2}"), expected);
    EXPECT_EQ(ParseObjectClassId(u" clsid:8856F961-340A-11D0-A96B-00C04FD705A2 "), expected);
    EXPECT_FALSE(ParseObjectClassId(u"8856F961-340A-11D0-A96B-00C04FD705A2"));
    // The prefix is accepted here, so the refusal comes from Guid::Parse, which is given
    // {not-a-class}.
    EXPECT_FALSE(ParseObjectClassId(u"clsid:not-a-class"));
    EXPECT_FALSE(ParseObjectClassId(u""));
}

TEST_F(HostedControlTest, ScriptReachesTheControlsPropertiesAndMethods)
{
    ASSERT_EQ(Load("<body>" + GaugeObject("pv") + R"html(<span id=out></span><script>
        var pv = document.getElementById('pv');
        pv.URL = 1234;
        pv.Caption = '史記';
        pv.Mode = 2;
        pv.SetFont();
        document.all.out.innerText = pv.Twice(21) + ',' + pv.URL + ',' + pv.Caption + ',' + typeof pv.Mode;
    </script></body>)html"), NavigateResult::Loaded) << ErrorText();
    std::shared_ptr<Gauge> gauge = GaugeClass::Last();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->url, 1234);
    EXPECT_EQ(gauge->caption, Bstr(u"史記"));
    EXPECT_EQ(gauge->mode, 2);
    EXPECT_EQ(gauge->fontCalls, 1);
    // Twice(21) gives 42, and URL and Caption read back what the script wrote. The last part shows
    // that Mode reaches script as a number, not as text.
    EXPECT_EQ(Find(u"out")->TextContent(), u"42,1234,史記,number");
    EXPECT_EQ(Find(u"pv")->Control()->Object().get(), gauge.get());
}

TEST_F(HostedControlTest, ARefusedValueIsAScriptError)
{
    // The page still counts as loaded: a script error is recorded in the error text and does not
    // fail the navigation.
    ASSERT_EQ(Load("<body>" + GaugeObject("pv") + "<script>document.all.pv.Mode = 9;</script></body>"),
        NavigateResult::Loaded);
    EXPECT_EQ(GaugeClass::Last()->mode, 0);
    EXPECT_NE(ErrorText().find("refused"), std::string::npos) << ErrorText();
}

TEST_F(HostedControlTest, ControlEventsRunTheirScriptForHandlersSynchronously)
{
    // The second handler differs from the control's id and event in letter case and must still
    // match. The third names another element and must stay silent.
    ASSERT_EQ(Load("<body>" + GaugeObject("pv", "{}") + R"html(
        <script for="pv" event="AddDatum(h)">navigate("adddatum:" + h);</script>
        <script FOR=PV EVENT="hanziinfo(code)">navigate("showdictionary:" + code);</script>
        <script for="other" event="AddDatum(h)">navigate("wrong:" + h);</script>
        </body>)html"), NavigateResult::Loaded) << ErrorText();
    std::shared_ptr<Gauge> gauge = GaugeClass::Last();
    ASSERT_TRUE(gauge);
    // Drops what loading recorded, so the counts below cover only the two fired events.
    m_navigations.clear();
    gauge->FireAddDatum(31337);
    // Nothing runs between firing and this check, neither a timer nor another entry, so the
    // handler must have finished inside FireAddDatum.
    EXPECT_EQ(m_navigations, (std::vector<std::u16string>{u"adddatum:31337"}));
    gauge->FireHanziInfo(20013);
    EXPECT_EQ(m_navigations.back(), u"showdictionary:20013");
    // One navigation for each event; a third would mean that the handler for the other element ran
    // too.
    EXPECT_EQ(m_navigations.size(), 2u);
}

TEST_F(HostedControlTest, ControlsComeWithInnerHtmlAndGoWithTheirElement)
{
    ASSERT_EQ(Load("<body><div id=d></div></body>"), NavigateResult::Loaded);
    HtmlElementPtr div = Find(u"d");
    // This control arrives after the load, so it is created through OnElementsInserted and not by
    // the loop in Load.
    ASSERT_TRUE(SetInnerHtml(*div, Utf8ToUtf16(GaugeObject("late"))));
    std::weak_ptr<Gauge> gauge = GaugeClass::Last();
    ASSERT_FALSE(gauge.expired());
    ASSERT_TRUE(m_browser->RunScript(u"document.all.late.URL = 5;"));
    EXPECT_EQ(gauge.lock()->url, 5);
    // A strong reference taken before the element goes, so that the control outlives it and can
    // still fire. With the page's references gone, this is the one that remains in the count.
    std::shared_ptr<Gauge> holder = gauge.lock();
    ASSERT_TRUE(SetInnerHtml(*div, u""));
    // The page let go of it; events it still fires reach no one.
    EXPECT_EQ(holder.use_count(), 1);
    m_navigations.clear();
    holder->FireAddDatum(1);
    EXPECT_TRUE(m_navigations.empty());
}

TEST_F(HostedControlTest, AnUnknownClassLeavesAPlainElement)
{
    // The two objects fail at different steps: x has a well-formed class id that cannot be
    // created, y has one that does not parse. Each leaves its own message, checked at the end.
    ASSERT_EQ(Load(R"html(<body><object id=x classid="clsid:00000000-1111-2222-3333-444444444444"></object>
        <object id=y classid="clsid:nonsense"></object><span id=out></span>
        <script>document.all.out.innerText = typeof document.all.x.URL;</script></body>)html"),
        NavigateResult::Loaded);
    // Without a control, URL is just a property the element does not have, so typeof gives
    // undefined.
    EXPECT_EQ(Find(u"out")->TextContent(), u"undefined");
    EXPECT_FALSE(Find(u"x")->Control());
    EXPECT_NE(ErrorText().find("not created"), std::string::npos) << ErrorText();
    EXPECT_NE(ErrorText().find("not understood"), std::string::npos) << ErrorText();
}

TEST_F(HostedControlTest, ANewPageReleasesTheOldPagesControls)
{
    ASSERT_EQ(Load("<body>" + GaugeObject("pv") + "</body>"), NavigateResult::Loaded);
    std::weak_ptr<Gauge> gauge = GaugeClass::Last();
    ASSERT_EQ(Load("<body><p>next</p></body>"), NavigateResult::Loaded);
    // Expires only if the old document, its scripts and the event sink have all let go of the
    // control.
    EXPECT_TRUE(gauge.expired());
}

} // namespace
} // namespace plat
