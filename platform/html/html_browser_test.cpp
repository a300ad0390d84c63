/*
 * Drives a whole HtmlBrowser from pages written to a temporary folder and checks what a host can
 * observe: the URLs announced, the document left showing, element state and reported errors. The
 * tests share a fixture whose Load shows markup as page.htm and whose m_navigations records
 * announced URLs; m_onNavigate lets a test act inside that announcement. A typical test loads a
 * page, acts through a click, a script or Navigate, and then reads elements from C++. Script
 * results come back the same way, as an attribute or as text written into the page. Loading is
 * itself recorded, so tests that compare the whole list after a later action clear it first.
 */
#include "platform/html/html_browser.h"

#include "platform/html/html_form_fields.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_serializer.h"
#include "platform/html/html_test_markup.h"
#include "platform/html/html_style.h"
#include "platform/html/html_test_browser.h"
#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

#include <fstream>

namespace plat {
namespace {

namespace fs = std::filesystem;

class BrowserTest : public test_browser::BrowserFixture {
protected:
    // Gives nothing when no element has the id, so comparing with an expected string fails the
    // test instead of dereferencing null.
    std::optional<std::u16string> Attribute(std::u16string_view id, std::u16string_view name)
    {
        HtmlElementPtr element = Find(id);
        return element ? element->GetAttributeText(name) : std::nullopt;
    }

    // A missing element or attribute gives 0xFFFF rather than 0, because 0 is VT_EMPTY, a real
    // variant type that a caller could take for a stored value.
    VARTYPE TypeOf(std::u16string_view id, std::u16string_view name)
    {
        HtmlElementPtr element = Find(id);
        const Variant* value = element ? element->GetAttribute(name) : nullptr;
        return value ? value->Vt() : VARTYPE(0xFFFF);
    }
};

// The mainbrow span is the exchange between C++ and script: each side leaves attributes there for
// the other. OnPageFlag copies sPageHandle to sSeen, so a changed sSeen proves that the handler
// ran and saw the value the host had just written. The onload navigation adds a second URL to
// m_navigations on each load of this page.
constexpr std::string_view kBridgePage = R"html(<html><body>
<span id=mainbrow></span>
<span id=pageFlag onclick="OnPageFlag()"></span>
<div id=FrmResult></div>
<script>
var log = [];
function Bridge() { return document.all.item("mainbrow", 0); }
function OnPageFlag() { Bridge().setAttribute("sSeen", Bridge().getAttribute("sPageHandle")); }
function onclickdisplay(n) { Bridge().setAttribute("sClicked", n); }
window.onload = function () { navigate("setallattributes:[]"); };
</script></body></html>)html";

TEST_F(BrowserTest, NavigateRunsScriptsAndOnloadBeforeItReturns)
{
    ASSERT_EQ(Load(kBridgePage), NavigateResult::Loaded) << ErrorText();
    // The order matters: the page is announced first, then what its onload asks for, both within
    // the one Load call. LocationUrl stays at page.htm because the second navigation showed no
    // page.
    EXPECT_EQ(m_navigations, (std::vector<std::u16string>{u"page.htm", u"setallattributes:[]"}));
    EXPECT_EQ(m_browser->LocationUrl(), u"page.htm");
    EXPECT_TRUE(m_browser->Errors().empty()) << ErrorText();
}

TEST_F(BrowserTest, BodyOnloadRunsWhenTheScriptSetsNone)
{
    ASSERT_EQ(Load("<body onload=\"navigate('setallattributes:[]')\"><p>x</body>"), NavigateResult::Loaded);
    EXPECT_EQ(m_navigations.back(), u"setallattributes:[]");
}

TEST_F(BrowserTest, AttributesAScriptWritesKeepTheirType)
{
    // The second script calls Bridge() from the first, so this also relies on the scripts of a
    // page sharing one global scope.
    ASSERT_EQ(Load(std::string(kBridgePage) + R"html(<script>
        Bridge().setAttribute("sText", "2");
        Bridge().setAttribute("sNumber", 2);
        Bridge().setAttribute("sFlag", true);
        Bridge().setAttribute("sReal", 2.5);
    </script>)html"), NavigateResult::Loaded) << ErrorText();
    // The lookups spell the names in other letter case than the script did (stext for sText,
    // SNUMBER for sNumber), so they hold only while attribute names ignore case.
    EXPECT_EQ(TypeOf(u"mainbrow", u"stext"), VT_BSTR);
    // Script has a single number type, so the variant type follows the value: 2 is whole and
    // becomes VT_I4, while 2.5 becomes VT_R8.
    EXPECT_EQ(TypeOf(u"mainbrow", u"SNUMBER"), VT_I4);
    EXPECT_EQ(TypeOf(u"mainbrow", u"sFlag"), VT_BOOL);
    EXPECT_EQ(TypeOf(u"mainbrow", u"sReal"), VT_R8);

    // What the program writes reads back in script with its type.
    Find(u"mainbrow")->SetAttribute(u"sDisplayType", Variant(int32_t(3)));
    Find(u"mainbrow")->SetAttribute(u"sBookName", Variant(u"史記"));
    // The four parts check one thing each: an integer reads back as a number, text as a string,
    // the characters survive the round trip, and an absent attribute gives null, which joins into
    // the text as "null".
    ASSERT_TRUE(m_browser->RunScript(uR"html(
        var b = Bridge();
        b.setAttribute("sKinds", typeof b.getAttribute("SDISPLAYTYPE") + "," + typeof b.getAttribute("sBookName")
            + "," + b.getAttribute("sBookName") + "," + b.getAttribute("sMissing"));
    )html")) << ErrorText();
    EXPECT_EQ(Attribute(u"mainbrow", u"sKinds"), u"number,string,史記,null");
}

TEST_F(BrowserTest, AClickRunsItsHandlerBeforeItReturns)
{
    ASSERT_EQ(Load(kBridgePage), NavigateResult::Loaded);
    Find(u"mainbrow")->SetAttribute(u"sPageHandle", Variant(u"12345"));
    ASSERT_TRUE(m_browser->Click(Find(u"pageFlag")));
    EXPECT_EQ(Attribute(u"mainbrow", u"sSeen"), u"12345");
    // Through script too.
    Find(u"mainbrow")->SetAttribute(u"sPageHandle", Variant(u"777"));
    // A value different from the first click's is needed here: with 12345 again, sSeen would match
    // even if this click ran nothing.
    ASSERT_TRUE(m_browser->RunScript(u"document.getElementById('pageFlag').click();"));
    EXPECT_EQ(Attribute(u"mainbrow", u"sSeen"), u"777");
}

TEST_F(BrowserTest, ClicksBubbleAndHandlersCancelTheLink)
{
    ASSERT_EQ(Load(R"html(<body><div id=outer onclick="log.push('outer')">
        <a id=go href="next.htm" onclick="log.push('link')"><b id=inner>go</b></a>
        <a id=stay href="next.htm" onclick="log.push('stay'); return false">stay</a>
        <a id=halt href="next.htm" onclick="event.cancelBubble = true; event.returnValue = false">halt</a>
        <a id=plain>no href</a></div>
        <script>var log = [];</script></body>)html"), NavigateResult::Loaded);
    // The link's target must exist before the loop, since the first case expects it to be shown.
    Write("next.htm", "<body><p id=next>next</p></body>");

    // The log can be read only while the page stays: a navigation replaces the document and the
    // script variables with it. For a case that navigates, the test looks for the new page
    // instead.
    struct Case {
        std::u16string_view id;
        std::u16string_view log;
        bool navigates;
    };
    // A click on inner starts at the b element and bubbles through the link to the div, then
    // follows the href. For stay, returning false cancels the navigation but not the bubbling, so
    // outer is still logged. For halt, cancelBubble keeps the click from reaching the div and
    // returnValue cancels the link, so the log is empty. An anchor without href bubbles but has
    // nowhere to go.
    const Case cases[] = {
        {u"inner", u"link,outer", true},
        {u"stay", u"stay,outer", false},
        {u"halt", u"", false},
        {u"plain", u"outer", false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh page: the log must start empty, and the first case leaves
        // next.htm showing.
        ASSERT_EQ(Load(R"html(<body><div id=outer onclick="log.push('outer')">
            <a id=go href="next.htm" onclick="log.push('link')"><b id=inner>go</b></a>
            <a id=stay href="next.htm" onclick="log.push('stay'); return false">stay</a>
            <a id=halt href="next.htm" onclick="event.cancelBubble = true; event.returnValue = false">halt</a>
            <a id=plain>no href</a></div><span id=out></span>
            <script>var log = [];</script></body>)html"), NavigateResult::Loaded);
        // Drops the page.htm entry that the load just recorded, so that what remains comes from
        // the click.
        m_navigations.clear();
        m_browser->Click(Find(c.id));
        if (c.navigates) {
            EXPECT_EQ(m_navigations, (std::vector<std::u16string>{u"next.htm"}));
            EXPECT_TRUE(Find(u"next")) << "loaded after the click";
        } else {
            ASSERT_TRUE(m_browser->RunScript(u"document.getElementById('out').innerText = log.join(',')"));
            EXPECT_EQ(Find(u"out")->TextContent(), c.log);
            EXPECT_TRUE(m_navigations.empty());
        }
    }
}

TEST_F(BrowserTest, ResultListLinksRunTheirInlineHandlerThenReachTheHost)
{
    ASSERT_EQ(Load(kBridgePage), NavigateResult::Loaded);
    ASSERT_TRUE(SetInnerHtml(*Find(u"FrmResult"), test_markup::FullTextResultList(test_markup::TwoHits())));
    std::vector<HtmlElementPtr> anchors;
    for (const HtmlElementPtr& element : m_browser->Document()->AllElements()) {
        if (element->Is(u"a"))
            anchors.push_back(element);
    }
    // The indexes below depend on this count, so a change in the list markup stops the test here
    // rather than clicking the wrong link.
    ASSERT_EQ(anchors.size(), 4u);
    m_navigations.clear();
    m_browser->Click(anchors[0]);
    // The inline handler passes a number, but GetAttributeText gives its text form, hence the
    // comparison with "1".
    EXPECT_EQ(Attribute(u"mainbrow", u"sClicked"), u"1");
    EXPECT_EQ(m_navigations, (std::vector<std::u16string>{u"srch.exe:cmd=fetchpage&pageid=A0010203"}));
    m_navigations.clear();
    m_browser->Click(anchors[2]); // the hit without a page
    EXPECT_TRUE(m_navigations.empty());
}

TEST_F(BrowserTest, AHostThatReplacesTheClickedLinksListIsSafe)
{
    ASSERT_EQ(Load(kBridgePage), NavigateResult::Loaded);
    HtmlElementPtr frame = Find(u"FrmResult");
    ASSERT_TRUE(SetInnerHtml(*frame, test_markup::FullTextResultList(test_markup::TwoHits())));
    int replaced = 0;
    // This runs inside Click, while the engine is still working on the anchor, and takes that
    // anchor out of the document. The engine must therefore not depend on the tree to keep the
    // clicked element alive.
    m_onNavigate = [&](const std::u16string& url, bool&) {
        if (url.find(u"fetchpage") != std::u16string::npos) {
            // The program shows the next list at once.
            SetInnerHtml(*frame, test_markup::BookNameResultList(test_markup::TwoHits()));
            ++replaced;
        }
    };
    HtmlElementPtr anchor;
    ForEachElement(*frame, [&](HtmlElement& element) {
        if (element.Is(u"a"))
            anchor = std::static_pointer_cast<HtmlElement>(element.shared_from_this());
        // Ends the walk at the first link, so later anchors do not overwrite it.
        return !anchor;
    });
    // The weak pointer shows whether anything still owns the link once the list is replaced. It
    // can expire only after the local strong pointer is dropped, so the reset below has to come
    // before the check.
    std::weak_ptr<HtmlElement> watch = anchor;
    m_browser->Click(anchor);
    anchor.reset();
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_NE(SerializeChildren(*frame).find(u"書名條件"), std::u16string::npos);
}

TEST_F(BrowserTest, TimersRunOnTheHostsClockInOrder)
{
    ASSERT_EQ(Load(R"html(<body><span id=out></span><script>
        var log = [];
        function note(s) { log.push(s); document.getElementById('out').innerText = log.join(','); }
        setTimeout(function () { note('b'); }, 100);
        setTimeout(function () { note('a'); setTimeout(function () { note('c'); }, 0); }, 50);
        var gone = setTimeout(function () { note('never'); }, 60);
        clearTimeout(gone);
        setTimeout("note('text')", 100);
    </script></body>)html"), NavigateResult::Loaded) << ErrorText();
    // The nearest timer is the one at 50; the one at 60 was cleared and must never show up in the
    // log.
    EXPECT_EQ(m_browser->NextTimerDelay(), 50u);
    m_browser->AdvanceTime(49);
    EXPECT_EQ(Find(u"out")->TextContent(), u"");
    m_browser->AdvanceTime(1);
    // The timer at 50 logs a and sets another with delay 0. That one is already due at the current
    // time, so it runs within the same AdvanceTime call and gives "a,c".
    EXPECT_EQ(Find(u"out")->TextContent(), u"a,c");
    m_browser->AdvanceTime(50);
    // Two timers fall due together at 100 and run in the order they were set: b first, then the
    // one given as script text.
    EXPECT_EQ(Find(u"out")->TextContent(), u"a,c,b,text");
    EXPECT_FALSE(m_browser->NextTimerDelay());
}

TEST_F(BrowserTest, ATimerThatSetsItselfAgainCannotHoldTheHost)
{
    // Calling again() once leaves a zero-delay timer that sets its successor each time it runs, so
    // there is always one more due at the same instant. AdvanceTime must still return, and the
    // delay of 0 afterwards shows that a timer is left waiting rather than lost.
    ASSERT_EQ(Load("<body><script>var n = 0; function again() { ++n; setTimeout(again, 0); } again();"
                   "</script></body>"), NavigateResult::Loaded);
    m_browser->AdvanceTime(10);
    EXPECT_EQ(m_browser->NextTimerDelay(), 0u);
}

TEST_F(BrowserTest, EveryKindOfNavigationReachesTheHostAsWritten)
{
    ASSERT_EQ(Load("<body><p id=here>here</p></body>"), NavigateResult::Loaded);
    const std::u16string scripts[] = {
        u"location = 'srch.exe:cmd=fetchpage&pageid=A0010203';",
        u"location.href = 'adddatum:123';",
        u"window.location.href = 'SHOWDICTIONARY:20013';",
        u"navigate('changedisplay:[2]');",
        u"document.location = 'srch.exe:matchpage=next';",
    };
    for (const std::u16string& script : scripts) {
        m_navigations.clear();
        ASSERT_TRUE(m_browser->RunScript(script)) << ErrorText();
        ASSERT_EQ(m_navigations.size(), 1u) << Utf16ToUtf8(script);
        // Cuts out the text between the first two single quotes, so the expected URL comes from
        // the script itself: location.href = 'adddatum:123'; gives adddatum:123.
        std::u16string written = script.substr(script.find(u'\'') + 1);
        written = written.substr(0, written.find(u'\''));
        EXPECT_EQ(m_navigations[0], written);
        EXPECT_TRUE(Find(u"here")) << "a cancelled navigation changes nothing";
    }
}

TEST_F(BrowserTest, NavigationsOutsideTheInstallationAreNotLoaded)
{
    // The page really exists, beside the installation folder, so the paths that lead to it are
    // refused for where it lies and not because nothing was found.
    fs::create_directories(m_temp.Path() / "outside");
    std::ofstream(m_temp.Path() / "outside" / "evil.htm") << "<body><p id=evil>x</p></body>";
    ASSERT_EQ(Load("<body><p id=here>here</p></body>"), NavigateResult::Loaded);
    // Later checks compare this pointer, which also catches a reload that would produce an equal
    // but new document.
    std::shared_ptr<HtmlDocument> shown = m_browser->Document();
    const std::string outside = (m_temp.Path() / "outside" / "evil.htm").string();
    const std::u16string urls[] = {
        u"http://example.com/",
        u"../outside/evil.htm",
        Utf8ToUtf16(outside),
        u"file://" + Utf8ToUtf16(outside),
        u"C:\\evil.htm",
        u"unknown:thing",
    };
    for (const std::u16string& url : urls) {
        m_navigations.clear();
        EXPECT_EQ(m_browser->Navigate(url), NavigateResult::Refused) << Utf16ToUtf8(url);
        // The refusal comes after the announcement: the host sees the URL unchanged even when the
        // engine will not load it.
        EXPECT_EQ(m_navigations, (std::vector<std::u16string>{url})) << "the host saw it and left it uncancelled";
        EXPECT_EQ(m_browser->Document(), shown);
        EXPECT_EQ(m_browser->LocationUrl(), u"page.htm");
        // The same from a link.
        m_navigations.clear();
        // A link has no result to inspect, so the test relies on the recorded URL and the
        // unchanged document. The replaced content also removes the link of the previous round,
        // which keeps the id l unique.
        ASSERT_TRUE(SetInnerHtml(*Find(u"here"), u"<a id=l href=\"" + url + u"\">x</a>"));
        m_browser->Click(Find(u"l"));
        EXPECT_EQ(m_navigations, (std::vector<std::u16string>{url}));
        EXPECT_EQ(m_browser->Document(), shown);
    }
    // A missing page inside the folder passes the policy and fails on reading, hence NotLoaded and
    // not Refused.
    EXPECT_EQ(m_browser->Navigate(u"missing.htm"), NavigateResult::NotLoaded);
    EXPECT_EQ(m_browser->Document(), shown);
}

TEST_F(BrowserTest, APageLinkLoadsRelativeToItsFolderAfterTheScript)
{
    Write("html/search/full.htm", "<body><a id=next href='help.htm'>x</a><script>var here = 1;</script></body>");
    Write("html/search/help.htm", "<body><p id=help>help</p></body>");
    ASSERT_EQ(m_browser->Navigate(u"html\\search\\full.htm"), NavigateResult::Loaded);
    // The click only queues the load. The assignment after it still runs in the old page, and
    // help.htm appears once the script has returned.
    ASSERT_TRUE(m_browser->RunScript(u"document.getElementById('next').click(); here = 2;"));
    EXPECT_TRUE(Find(u"help"));
    // The link resolves against html/search, the folder of the page that holds it, yet the
    // location keeps the text as the link wrote it.
    EXPECT_EQ(m_browser->LocationUrl(), u"help.htm");
}

TEST_F(BrowserTest, ANavigateFromInsideACallbackLoadsWhenItReturns)
{
    Write("other.htm", "<body><p id=other>other</p></body>");
    ASSERT_EQ(Load(kBridgePage), NavigateResult::Loaded);
    // Starts at a value other than the expected one, so the test fails if the callback never runs.
    NavigateResult inner = NavigateResult::Loaded;
    m_onNavigate = [&](const std::u16string& url, bool& cancel) {
        if (url == u"adddatum:1") {
            m_onNavigate = nullptr;
            inner = m_browser->Navigate(u"other.htm");
        }
    };
    // The statement after navigate() still needs the bridge page's functions, so the script would
    // fail if the deferred page replaced it too early.
    ASSERT_TRUE(m_browser->RunScript(u"navigate('adddatum:1'); Bridge().setAttribute('after', 1);"));
    EXPECT_EQ(inner, NavigateResult::Deferred);
    EXPECT_TRUE(Find(u"other"));
}

TEST_F(BrowserTest, EscapeAndUnescapeFollowTheBrowsersRules)
{
    ASSERT_EQ(Load("<body><span id=out></span></body>"), NavigateResult::Loaded);
    ASSERT_TRUE(m_browser->RunScript(uR"html(
        document.getElementById('out').innerText = escape('史 a+') + '|' + unescape('%u53F2%41%e5');
    )html")) << ErrorText();
    // The character U+53F2 lies above 0xFF and takes the %u form, the space becomes %20 and the
    // plus sign stays as it is. In the other direction %41 gives A and %e5 gives U+00E5.
    EXPECT_EQ(Find(u"out")->TextContent(), u"%u53F2%20a+|史A\u00e5");
}

TEST_F(BrowserTest, ScriptErrorsEndOnlyTheirScript)
{
    ASSERT_EQ(Load(R"html(<body><span id=out></span>
        <script>this is not script</script>
        <script>undefinedFunction();</script>
        <script>document.getElementById('out').innerText = 'ran';</script>
        <a id=bad onclick="throw new Error('handler failed')">x</a></body>)html"), NavigateResult::Loaded);
    EXPECT_EQ(Find(u"out")->TextContent(), u"ran");
    // One error is the script that does not parse, the other the call of an undefined function.
    // Neither stops the third script nor changes the Loaded result.
    EXPECT_EQ(m_browser->Errors().size(), 2u) << ErrorText();
    m_browser->Click(Find(u"bad"));
    EXPECT_NE(ErrorText().find("handler failed"), std::string::npos) << ErrorText();
}

TEST_F(BrowserTest, ScriptsCannotBreakTheEventObjectsTheEngineUses)
{
    // Page script tampers with objects that the engine reads back after a handler: one event is
    // frozen, another throws when returnValue is read, and window.onload throws on access. The
    // load itself already covers the last of these.
    ASSERT_EQ(Load(R"html(<body><a id=a href="next.htm" onclick="Object.freeze(event); this.title = 'ran'; return false">x</a>
        <a id=b onclick="Object.defineProperty(event, 'returnValue', {get: function () { throw 1; }}); this.title = 'b'">y</a>
        <script>window.onload = null; Object.defineProperty(window, 'onload', {get: function () { throw 2; }});</script>
        </body>)html"), NavigateResult::Loaded) << ErrorText();
    Write("next.htm", "<body><p id=next>next</p></body>");
    m_browser->Click(Find(u"b"));
    EXPECT_EQ(Find(u"b")->GetAttributeText(u"title"), u"b");
    // This click comes last because it leaves the page. The handler returns false, but a frozen
    // event cannot record that, so the link is followed.
    m_browser->Click(Find(u"a"));
    EXPECT_TRUE(Find(u"next")) << "a frozen event cannot be cancelled";
}

TEST_F(BrowserTest, RunawayScriptsEndWithAnError)
{
    ASSERT_EQ(Load("<body><a id=again onclick='this.click()'>x</a><span id=out></span></body>"),
        NavigateResult::Loaded);
    // The three runaways exhaust different things: a string that doubles without end, recursion
    // within script, and recursion that passes through the engine's own click on each level.
    EXPECT_FALSE(m_browser->RunScript(u"var s = 'x'; for (;;) s = s + s;"));
    EXPECT_FALSE(m_browser->RunScript(u"function f() { return f() + 1; } f();"));
    m_browser->Click(Find(u"again"));
    // The string is still held by the global s after its script failed, so it is released before
    // the page is asked to do more work.
    ASSERT_TRUE(m_browser->RunScript(u"s = null; document.getElementById('out').innerText = 'alive';"));
    EXPECT_EQ(Find(u"out")->TextContent(), u"alive");
}

TEST_F(BrowserTest, StyleDisplayIsTheStyleAttribute)
{
    ASSERT_EQ(Load("<body><div id=d style='color:red'>x</div></body>"), NavigateResult::Loaded);
    ASSERT_TRUE(m_browser->RunScript(u"var d = document.all.d; d.style.display = 'none'; "
                                     u"d.setAttribute('was', d.style.display + '/' + d.style.color);"));
    EXPECT_EQ(GetStyleProperty(*Find(u"d"), u"display"), u"none");
    EXPECT_EQ(Attribute(u"d", u"was"), u"none/red");
    ASSERT_TRUE(m_browser->RunScript(u"document.all.d.style.display = '';"));
    // Setting a property to an empty string removes it from the attribute. What remains is written
    // out afresh, so the original color:red now has a space after the colon.
    EXPECT_EQ(Attribute(u"d", u"style"), u"color: red");
}

TEST_F(BrowserTest, FormFieldsFromScriptAndFromTheUser)
{
    // Each option takes the list's length before it is added as its value, so the three get the
    // values 0, 1 and 2 with the texts 書0, 書1 and 書2.
    ASSERT_EQ(Load(R"html(<body>
        <input id=name value=first><input id=secret type=password><input id=box type=checkbox>
        <select id=list onchange="document.all.out.innerText = this.value + ':' + this.options[this.selectedIndex].text">
        </select><span id=out></span>
        <script>
          var list = document.all.list;
          for (var i = 0; i < 3; ++i) {
            var o = document.createElement("OPTION");
            o.value = String(list.length);
            o.text = "書" + i;
            list.add(o, list.length);
          }
          document.all.name.value = document.all.name.value + "+";
          document.all.secret.value = "pw";
          document.all.box.checked = true;
        </script></body>)html"), NavigateResult::Loaded) << ErrorText();
    EXPECT_EQ(FieldValue(*Find(u"name")), u"first+");
    EXPECT_EQ(FieldValue(*Find(u"secret")), u"pw");
    EXPECT_TRUE(IsChecked(*Find(u"box")));
    ASSERT_EQ(SelectOptions(*Find(u"list")).size(), 3u);
    EXPECT_EQ(FieldValue(*SelectOptions(*Find(u"list"))[2]), u"2");

    m_browser->UserSelect(Find(u"list"), 1);
    // Index 1 has the value 1 and the text 書1. The text is there only if the selection was stored
    // before onchange ran.
    EXPECT_EQ(Find(u"out")->TextContent(), u"1:書1") << ErrorText();
    m_browser->UserSetValue(Find(u"name"), u"typed");
    ASSERT_TRUE(m_browser->RunScript(u"document.all.out.innerText = document.all.name.value + "
                                     u"document.all.list.options.length;"));
    // The typed value replaces first+ and is followed by the option count, 3.
    EXPECT_EQ(Find(u"out")->TextContent(), u"typed3");
    ASSERT_TRUE(m_browser->RunScript(u"document.all.list.options.length = 0;"));
    EXPECT_TRUE(SelectOptions(*Find(u"list")).empty());

    // A click on a checkbox turns it and tells its onchange.
    ASSERT_TRUE(m_browser->RunScript(u"document.all.box.onchange = function () { document.all.out.innerText = "
                                     u"'box ' + this.checked; };"));
    m_browser->Click(Find(u"box"));
    EXPECT_FALSE(IsChecked(*Find(u"box")));
    // The page's script had checked the box, so the click clears it, and the handler already sees
    // the new state.
    EXPECT_EQ(Find(u"out")->TextContent(), u"box false");
}

TEST_F(BrowserTest, ScriptObjectsOfRemovedElementsDoNothing)
{
    ASSERT_EQ(Load("<body><div id=d><a id=a onclick='log.push(1)'>x</a></div><script>var log = [];"
                   "var kept = document.all.a; kept.onclick = function () { log.push(2); };</script></body>"),
        NavigateResult::Loaded);
    // Replacing the div's content removes the link while script still holds kept. Calls on it must
    // neither raise an error nor run a handler, so the log length stays 0, and reading its id
    // gives undefined.
    ASSERT_TRUE(m_browser->RunScript(u"document.all.d.innerHTML = '<b id=b>new</b>';"
                                     u"kept.setAttribute('x', 1); kept.click(); kept.innerHTML = '<i>';"
                                     u"document.all.b.setAttribute('log', log.length + ':' + kept.id);"))
        << ErrorText();
    EXPECT_EQ(Attribute(u"b", u"log"), u"0:undefined");
}

TEST_F(BrowserTest, HandlersSetByScriptOutliveTheirScriptObjects)
{
    ASSERT_EQ(Load("<body><a id=a>x</a><script>document.getElementById('a').onclick = function () {"
                   "this.setAttribute('hit', 'yes'); };</script></body>"),
        NavigateResult::Loaded);
    // No variable holds the element's script object, so the forced collection may free it. The
    // handler has to be kept alive in some other way, and this must still reach the element when
    // the click comes.
    ASSERT_TRUE(m_browser->RunScript(u"for (var i = 0; i < 50; ++i) { var junk = {}; } Duktape.gc();"));
    m_browser->Click(Find(u"a"));
    EXPECT_EQ(Attribute(u"a", u"hit"), u"yes");
}

} // namespace
} // namespace plat
