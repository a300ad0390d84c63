/*
 * Drives the control as a host without a window does: it is created by class id, called by
 * dispatch id and watched through a sink on its event interface. The fixture writes a few pages
 * into a temporary folder, names that folder the installation folder and only then creates the
 * control, which takes up the folder in force at that moment. Tests navigate or click, then read
 * attributes left on one span, so that the values tell which page is loaded and which handlers
 * ran. The sink's records tell what the control asked the host before it loaded anything.
 */
#include "platform/html/web_browser_control.h"

#include "platform/com/class_objects.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/variant_printer.h"
#include "platform/html/html_dispatch.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace plat {
namespace {

namespace fs = std::filesystem;

// The host's side: an event sink that records every BeforeNavigate2 and
// cancels what the test says.
class NavigationHost {
public:
    static const DispatchTable<NavigationHost>& SinkMap()
    {
        static const DispatchTable<NavigationHost> table(u"_IQvroWebBrowserEvents", kWebBrowserEventsIid, {
            DispMethod(DISPID_BEFORENAVIGATE2, u"BeforeNavigate2", &NavigationHost::OnBeforeNavigate2),
        });
        return table;
    }

    void OnBeforeNavigate2(DispatchPtr source, Variant* url, Variant* flags, Variant* frame, Variant* postData,
        Variant* headers, VARIANT_BOOL* cancel)
    {
        EXPECT_EQ(*cancel, VARIANT_FALSE);
        std::u16string text = url->BstrValue().Str();
        // Recorded before the callbacks run, so a cancelled navigation has its entry too, and one
        // started from inside onNavigate comes after this one.
        urls.push_back(text);
        sources.push_back(source);
        // Runs before cancelIf decides, so the host's work in the page happens while this
        // navigation is still pending.
        if (onNavigate)
            onNavigate(text);
        if (cancelIf && cancelIf(text))
            *cancel = VARIANT_TRUE;
    }

    std::vector<std::u16string> urls;
    std::vector<DispatchPtr> sources;
    // Either function may be empty: without cancelIf nothing is cancelled, without onNavigate the
    // event is only recorded.
    std::function<bool(const std::u16string&)> cancelIf;
    std::function<void(const std::u16string&)> onNavigate;
};

// A load leaves two marks on mainbrow: sScript=1 from the inline script and sLoaded=2 from onload.
// The onload then navigates to a command URL, so one load fires two events. A click on pageFlag
// copies sPageHandle to sSeen, which shows both that the handler ran and what it read.
constexpr std::string_view kPage = R"html(<html><body>
<span id=mainbrow></span>
<span id=pageFlag onclick="Bridge().setAttribute('sSeen', Bridge().getAttribute('sPageHandle'))"></span>
<a id=link href="other.htm">other</a>
<script>
function Bridge() { return document.all.item("mainbrow", 0); }
Bridge().setAttribute("sScript", 1);
window.onload = function () { Bridge().setAttribute("sLoaded", 2); navigate("setallattributes:[]"); };
</script></body></html>)html";

class WebBrowserControlTest : public ::testing::Test {
protected:
    WebBrowserControlTest()
        : m_install(m_temp.Path() / "install")
    {
        fs::create_directories(m_install);
        Write(m_install / "page.htm", kPage);
        // The pages besides page.htm carry sOther=1, which page.htm never sets, so sOther tells
        // whether one of them has replaced it.
        Write(m_install / "Sub" / "Other.htm", "<body><span id=mainbrow sOther=1></span></body>");
        Write(m_install / "other.htm", "<body><span id=mainbrow sOther=1></span></body>");
        // A real, readable page, so that its refusal comes from where it lies and not from a
        // missing file.
        Write(m_temp.Path() / "outside.htm", "<body><span id=mainbrow sOther=1></span></body>");
        SetWebBrowserInstallationFolder(m_install);
        EXPECT_EQ(CreateInstance(kWebBrowserClsid, m_control), S_OK);
        m_sink = std::make_shared<EventSink<NavigationHost>>(m_host, NavigationHost::SinkMap());
        EXPECT_EQ(ConnectEvents(m_control, kWebBrowserEventsIid, m_sink, m_cookie), S_OK);
        // Cancels the command that page.htm's onload sends. A test that replaces this function
        // after the load no longer cancels that command.
        m_host.cancelIf = [](const std::u16string& url) { return url == u"setallattributes:[]"; };
    }

    // The sink is disconnected while m_host is still alive, as the members are destroyed only
    // after this body has run.
    ~WebBrowserControlTest() override { DisconnectEvents(m_control, kWebBrowserEventsIid, m_cookie); }

    static void Write(const fs::path& file, std::string_view text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Navigate as the host's wrapper calls it: the URL and four variant
    // references.
    HRESULT Navigate(std::u16string_view url)
    {
        Variant flags(int16_t(14));
        Variant empty;
        // One empty variant can stand for three arguments because the control does not use them.
        // The references point to locals, which outlive the call.
        return CallMethod(*m_control, DISPID_WEBBROWSER_NAVIGATE,
            {Variant(url), Variant::ByRef(&flags), Variant::ByRef(&empty), Variant::ByRef(&empty), Variant::ByRef(&empty)});
    }

    // document.all.item(id, 0) through the Document property.
    DispatchPtr Element(std::u16string_view id)
    {
        // Every call starts from the Document property again, so the element belongs to the page
        // loaded now. A step that fails or yields no object gives null.
        Variant document;
        Variant all;
        Variant element;
        if (Failed(GetProperty(*m_control, DISPID_WEBBROWSER_DOCUMENT, document)) || !document.Dispatch()
            || Failed(GetProperty(*document.Dispatch(), DISPID_HTMLDOCUMENT_ALL, all)) || !all.Dispatch()
            || Failed(CallMethod(*all.Dispatch(), DISPID_HTMLCOLLECTION_ITEM, {Variant(id), Variant(int16_t(0))}, &element)))
            return nullptr;
        return element.Dispatch();
    }

    Variant Attribute(std::u16string_view name)
    {
        // A failed lookup becomes a text that no test expects, so the comparison fails with a
        // readable value. An attribute that is not set comes back as a Null variant, which is a
        // different result.
        DispatchPtr bridge = Element(u"mainbrow");
        Variant value;
        if (!bridge || Failed(CallMethod(*bridge, DISPID_HTMLELEMENT_GETATTRIBUTE, {Variant(name), Variant(int32_t(0))}, &value)))
            return Variant(u"<no element>");
        return value;
    }

    // Declared first because m_install is built from its path. Members are destroyed in reverse
    // order, so the folder also outlives the control.
    TempDir m_temp;
    fs::path m_install;
    DispatchPtr m_control;
    NavigationHost m_host;
    std::shared_ptr<EventSink<NavigationHost>> m_sink;
    uint32_t m_cookie = 0;
};

TEST_F(WebBrowserControlTest, NavigateLoadsThePageWithItsScriptsAndOnloadBeforeItReturns)
{
    ASSERT_TRUE(m_control);
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    // The page's own URL comes first, then the command from its onload. Both are there as soon as
    // Navigate returns, with no messages pumped in between.
    EXPECT_EQ(m_host.urls, (std::vector<std::u16string>{u"page.htm", u"setallattributes:[]"}));
    for (const DispatchPtr& source : m_host.sources)
        EXPECT_EQ(source, m_control);
    EXPECT_EQ(Attribute(u"sScript"), Variant(int32_t(1)));
    EXPECT_EQ(Attribute(u"sLoaded"), Variant(int32_t(2)));
}

TEST_F(WebBrowserControlTest, ClickThroughTheDocumentRunsTheHandlerBeforeItReturns)
{
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    DispatchPtr bridge = Element(u"mainbrow");
    DispatchPtr flag = Element(u"pageFlag");
    ASSERT_TRUE(bridge && flag);
    ASSERT_EQ(CallMethod(*bridge, DISPID_HTMLELEMENT_SETATTRIBUTE, {Variant(u"sPageHandle"), Variant(u"1234"), Variant(int32_t(0))}), S_OK);
    ASSERT_EQ(CallMethod(*flag, DISPID_HTMLELEMENT_CLICK), S_OK);
    // The text set from outside was read by the page's script and written back, and it is still
    // text, not the number 1234.
    EXPECT_EQ(Attribute(u"sSeen"), Variant(u"1234"));
}

TEST_F(WebBrowserControlTest, RefusedNavigationsLeaveThePageThoughTheHostLeftThemUncancelled)
{
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    const std::u16string outside = (m_temp.Path() / "outside.htm").u16string();
    // Web addresses, three ways out of the folder (relative, absolute, file URL), a command URL
    // and a page that does not exist. The fixture's cancelIf matches none of them, so the refusal
    // must come from the control itself.
    const std::u16string refused[] = {
        u"http://example.com/other.htm",
        u"https://example.com/",
        u"../outside.htm",
        outside,
        u"file://" + outside,
        u"srch.exe:cmd=fetchpage&pageid=0000001a",
        u"missing.htm",
    };
    for (const std::u16string& url : refused) {
        // Emptied for each URL, so that the check below proves exactly one event per refused
        // navigation.
        m_host.urls.clear();
        HRESULT hr = Navigate(url);
        EXPECT_TRUE(hr == E_ACCESSDENIED || (url == u"missing.htm" && hr == E_FAIL)) << std::hex << int32_t(hr);
        EXPECT_EQ(m_host.urls, std::vector<std::u16string>{url}) << "the host saw it as written";
        EXPECT_EQ(Attribute(u"sLoaded"), Variant(int32_t(2))) << "page stays";
        EXPECT_EQ(Attribute(u"sOther"), Variant::Null());
    }
}

TEST_F(WebBrowserControlTest, CancelledNavigationChangesNothing)
{
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    // Replaced only after page.htm has loaded, because its onload command relies on the fixture's
    // function.
    m_host.cancelIf = [](const std::u16string& url) { return url == u"other.htm"; };
    // A cancelled navigation also returns S_OK, so only the page's attributes show that nothing
    // was loaded.
    EXPECT_EQ(Navigate(u"other.htm"), S_OK);
    EXPECT_EQ(Attribute(u"sLoaded"), Variant(int32_t(2)));

    // The link goes through the same event.
    DispatchPtr link = Element(u"link");
    ASSERT_TRUE(link);
    m_host.urls.clear();
    ASSERT_EQ(CallMethod(*link, DISPID_HTMLELEMENT_CLICK), S_OK);
    EXPECT_EQ(m_host.urls, std::vector<std::u16string>{u"other.htm"});
    EXPECT_EQ(Attribute(u"sLoaded"), Variant(int32_t(2)));

    m_host.cancelIf = nullptr;
    ASSERT_EQ(CallMethod(*link, DISPID_HTMLELEMENT_CLICK), S_OK);
    // Text, because the value was written in the page's markup; the attributes set by script above
    // are numbers.
    EXPECT_EQ(Attribute(u"sOther"), Variant(u"1")) << "uncancelled, the link loads after the click";
}

TEST_F(WebBrowserControlTest, TheUrlReachesTheHostExactlyAsWritten)
{
    // The file on disk is Sub/Other.htm: the URL differs from it in case and separator and still
    // finds it, while the event carries the spelling unchanged.
    ASSERT_EQ(Navigate(u"sub\\OTHER.htm"), S_OK);
    EXPECT_EQ(m_host.urls.front(), u"sub\\OTHER.htm");
    EXPECT_EQ(Attribute(u"sOther"), Variant(u"1"));
}

TEST_F(WebBrowserControlTest, HostCallsBackIntoThePageFromInsideTheEvent)
{
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    // As the program's dispatcher does for "setallattributes:[]": it writes
    // attributes and clicks while the page's onload is still running.
    m_host.onNavigate = [this](const std::u16string& url) {
        // The event for page.htm itself comes while the earlier page is still shown. Only the
        // command from onload arrives with the new page in place.
        if (url != u"setallattributes:[]")
            return;
        DispatchPtr bridge = Element(u"mainbrow");
        DispatchPtr flag = Element(u"pageFlag");
        // A failed assertion here leaves only this lambda; the check of sSeen after the navigation
        // then fails as well.
        ASSERT_TRUE(bridge && flag);
        CallMethod(*bridge, DISPID_HTMLELEMENT_SETATTRIBUTE, {Variant(u"sPageHandle"), Variant(int32_t(0)), Variant(int32_t(0))});
        CallMethod(*flag, DISPID_HTMLELEMENT_CLICK);
    };
    ASSERT_EQ(Navigate(u"page.htm"), S_OK);
    // Only a click on pageFlag sets sSeen and the test clicks nowhere else, so the value proves
    // that the click ran inside the event.
    EXPECT_EQ(Attribute(u"sSeen"), Variant(int32_t(0)));
}

TEST_F(WebBrowserControlTest, RectangleProperties)
{
    auto* control = dynamic_cast<WebBrowserControl*>(m_control.get());
    ASSERT_NE(control, nullptr);
    const DISPID ids[] = {DISPID_WEBBROWSER_LEFT, DISPID_WEBBROWSER_TOP, DISPID_WEBBROWSER_WIDTH, DISPID_WEBBROWSER_HEIGHT};
    const int32_t values[] = {227, 93, 797, 675};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(PutProperty(*m_control, ids[i], Variant(values[i])), S_OK);
    // Read back only after all four puts, so a put that disturbed an earlier value would show:
    // Width must still be 797 after Left, Top and Height are set.
    for (size_t i = 0; i < 4; ++i) {
        Variant value;
        ASSERT_EQ(GetProperty(*m_control, ids[i], value), S_OK);
        EXPECT_EQ(value, Variant(values[i]));
    }
    // Without a window the puts take effect at once, and Width and Height reach the engine as its
    // view size.
    EXPECT_EQ(control->Browser().ViewSize(), (Size{797, 675}));
}

TEST_F(WebBrowserControlTest, NavigateArguments)
{
    EXPECT_EQ(CallMethod(*m_control, DISPID_WEBBROWSER_NAVIGATE, {}), DISP_E_BADPARAMCOUNT);
    Variant v;
    // Six arguments, one more than the URL and its four optional companions.
    EXPECT_EQ(CallMethod(*m_control, DISPID_WEBBROWSER_NAVIGATE, {Variant(u"page.htm"), v, v, v, v, v}),
        DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(CallMethod(*m_control, DISPID_WEBBROWSER_NAVIGATE, {Variant(m_control)}), DISP_E_TYPEMISMATCH);
    // Arguments are checked before the sink is asked, so the refused calls fired no event.
    EXPECT_TRUE(m_host.urls.empty());
    // The URL alone, as a script or a plain caller passes it.
    Variant url(u"page.htm");
    EXPECT_EQ(CallMethod(*m_control, DISPID_WEBBROWSER_NAVIGATE, {Variant::ByRef(&url)}), S_OK);
    EXPECT_EQ(Attribute(u"sLoaded"), Variant(int32_t(2)));
}

TEST_F(WebBrowserControlTest, EventInterfaceDescribesBeforeNavigate2)
{
    auto* container = dynamic_cast<IConnectionPointContainer*>(m_control.get());
    ASSERT_NE(container, nullptr);
    ConnectionPoint* point = container->FindConnectionPoint(kWebBrowserEventsIid);
    ASSERT_NE(point, nullptr);
    const MemberInfo* event = point->Info().FindMember(u"beforenavigate2");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->id, 250);
    ASSERT_EQ(event->params.size(), 7u);
    // Counted from pDisp at 0, index 1 is the URL and index 6 is Cancel, the one a sink writes to.
    EXPECT_EQ(event->params[1], VT_BYREF | VT_VARIANT);
    EXPECT_EQ(event->params[6], VT_BYREF | VT_BOOL);
}

} // namespace
} // namespace plat
