/*
 * Tests the bridge from two sides. PageBridgeTest loads a small page whose script runs, so that
 * stored values, values written by script and click handlers are seen from end to end.
 * PageBridgeCalls attaches a recording object in place of the browser control, to check the order
 * and the argument types of the calls. The other tests cover a page without "mainbrow", a browser
 * object with no control, and the name table.
 */
#include "reader/host/page_bridge.h"

#include "platform/com/dispatch_call.h"
#include "platform/com/dispatch_impl.h"
#include "platform/com/variant_printer.h"
#include "platform/html/html_dispatch.h"
#include "reader/core/profile.h"
#include "reader/host/host_test_support.h"
#include "reader/host/page_attribute_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::Variant;

// The script block stands after the elements it addresses, so they exist when it runs. It writes a
// text, an integer and a boolean, which gives the getters values of three script types. The
// handler of pageFlag derives two attributes from "sPageHandle", so a test can tell from either
// that the click ran it.
constexpr std::string_view kPage = R"html(<html><body>
<span id=mainbrow sHelpSrc="help.htm"></span>
<span id=pageFlag onclick="OnPageFlag()"></span>
<div id=FrmResult>old</div>
<script>
function Bridge() { return document.all.item("mainbrow", 0); }
function OnPageFlag() {
  var b = Bridge();
  b.setAttribute("sPageNo", parseInt(b.getAttribute("sPageHandle"), 10) + 1);
  b.setAttribute("sRollName", "seen " + b.getAttribute("sPageHandle"));
}
Bridge().setAttribute("sDisplayType", "2");
Bridge().setAttribute("sPageNo", 17);
Bridge().setAttribute("sPagePosition", true);
</script></body></html>)html";

// The test framework builds a new fixture for each test, so every test starts from a freshly shown
// kPage and sees no attributes stored by another.
class PageBridgeTest : public ::testing::Test {
protected:
    PageBridgeTest() { m_host.Show(kPage); }

    // Stores a variant on "mainbrow" as it is, as a page or another
    // program may.
    void Store(const char16_t* name, const Variant& value)
    {
        plat::DispatchPtr element;
        ASSERT_TRUE(m_host.bridge.FindElement("mainbrow", element));
        // Calls the element directly because the bridge's setters take only text and 32-bit
        // integers, while the tests also need 16-bit, boolean, floating and null values.
        ASSERT_EQ(plat::CallMethod(*element, plat::DISPID_HTMLELEMENT_SETATTRIBUTE, {Variant(name), value}), plat::S_OK);
    }

    host_test::BrowserHost m_host;
    // Bound to the bridge inside m_host, which is declared first and is therefore built before it.
    PageBridge& m_bridge = m_host.bridge;
};

// One row: the label shown when a check fails, the variant put on the element, and the number the
// integer getter must give for it.
struct TypedCase {
    const char* what;
    Variant stored;
    int32_t expected;
};

// The getter must return TRUE for all rows, also where the type is not one it takes; only the
// value, -1, shows that no integer was found.
TEST_F(PageBridgeTest, IntegerGetTakesI4AsItIsAndWidensI2AndBool)
{
    const TypedCase cases[] = {
        {"I4", Variant(int32_t(7)), 7},
        {"negative I4", Variant(int32_t(-123456)), -123456},
        {"I2 widened with its sign", Variant(int16_t(-2)), -2},
        {"I2", Variant(int16_t(300)), 300},
        {"true gives -1", Variant(true), -1},
        {"false gives 0", Variant(false), 0},
        {"text that reads as a number stays -1", Variant(u"2"), -1},
        {"UI4 is no integer here", Variant(uint32_t(5)), -1},
        {"R8 is no integer here", Variant(3.0), -1},
        {"null", Variant::Null(), -1},
    };
    for (const TypedCase& c : cases) {
        Store(u"sHanziInfo", c.stored);
        // None of the rows expects 99, so a getter that left the variable untouched would fail in
        // each of them.
        int32_t value = 99;
        EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrHanziInfo, value)) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
}

TEST_F(PageBridgeTest, ValuesTheScriptWroteKeepTheirType)
{
    int32_t value = 0;
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrDisplayType, value));
    EXPECT_EQ(value, -1) << "the text \"2\" is not the integer 2";
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrPageNo, value));
    EXPECT_EQ(value, 17);
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrPagePosition, value));
    EXPECT_EQ(value, -1) << "a script's true";
    // Nothing in kPage sets "sRollEnd", so the read succeeds with a value that is no integer and
    // -1 stays.
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrRollEnd, value)) << "a missing attribute is no failure";
    EXPECT_EQ(value, -1);
}

TEST_F(PageBridgeTest, TextGetIsCutAndTerminated)
{
    struct TextCase {
        const char* what;
        Variant stored;
        int32_t capacity;
        std::u16string expected;
    };
    // U+20BB7 takes two UTF-16 units, so the text with it between "ab" and "c" has five. With
    // capacity 4 the count starts at 3, would end on the first half of the pair and drops to 2.
    // With capacity 5 the count is 4, which takes the pair whole and leaves out only "c".
    const TextCase cases[] = {
        {"fits", Variant(u"史記"), 256, u"史記"},
        {"cut to the capacity less one", Variant(u"abcdef"), 4, u"abc"},
        {"exactly the capacity less one", Variant(u"abc"), 4, u"abc"},
        {"capacity 1", Variant(u"abc"), 1, u""},
        {"a pair is not split", Variant(u"ab\U00020BB7c"), 4, u"ab"},
        {"a pair that fits", Variant(u"ab\U00020BB7c"), 5, u"ab\U00020BB7"},
        {"an integer leaves it empty", Variant(int32_t(2)), 16, u""},
        {"null leaves it empty", Variant::Null(), 16, u""},
    };
    for (const TextCase& c : cases) {
        Store(u"sBookName", c.stored);
        // Two units longer than the capacity passed on and filled with x, so a write just past the
        // capacity stays inside the vector and shows in the last check.
        std::vector<char16_t> buffer(size_t(c.capacity) + 2, u'x');
        EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrBookName, buffer.data(), c.capacity)) << c.what;
        EXPECT_EQ(std::u16string(buffer.data()), c.expected) << c.what;
        EXPECT_EQ(buffer[size_t(c.capacity)], u'x') << c.what << ": nothing past the capacity";
    }
    // Capacity 0 has no room even for the terminator, so the getter must refuse before it empties
    // the buffer.
    char16_t untouched = u'x';
    EXPECT_FALSE(m_bridge.GetPageAttribute(kAttrBookName, &untouched, 0));
    EXPECT_EQ(untouched, u'x');
}

TEST_F(PageBridgeTest, SetWritesTextAndIntegersThatReadBack)
{
    ASSERT_TRUE(m_bridge.SetPageAttribute(kAttrBianName, u"經部"));
    ASSERT_TRUE(m_bridge.SetPageAttribute(kAttrRollBegin, int32_t(-8)));
    char16_t buffer[16];
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrBianName, buffer, 16));
    EXPECT_EQ(std::u16string(buffer), u"經部");
    int32_t value = 0;
    // The attribute just read as text, now read as an integer: the call succeeds and the value is
    // -1.
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrBianName, value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrRollBegin, value));
    EXPECT_EQ(value, -8);
    // Index 21 equals kPageAttributeCount and is the first one past the table. Both bad indexes
    // fail because they have no name, although "mainbrow" exists.
    EXPECT_FALSE(m_bridge.SetPageAttribute(21, int32_t(1))) << "no name past the table";
    EXPECT_FALSE(m_bridge.SetPageAttribute(-1, u"x"));
}

// The handler parses the text "4242", adds 1 and stores the number 4243, which the integer getter
// can read. The attributes are read straight after the click with no wait between, so the test
// passes only if the handler has finished by then.
TEST_F(PageBridgeTest, AClickRunsItsHandlerBeforeItReturns)
{
    ASSERT_TRUE(m_bridge.SetPageAttribute(kAttrPageHandle, u"4242"));
    m_bridge.ClickElement("pageFlag");
    int32_t pageNo = 0;
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrPageNo, pageNo));
    EXPECT_EQ(pageNo, 4243);
    char16_t seen[32];
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrRollName, seen, 32));
    EXPECT_EQ(std::u16string(seen), u"seen 4242");

    // Missing elements: nothing happens.
    m_bridge.ClickElement("noSuchFlag");
    m_bridge.SetElementHtml("noSuchFrame", u"<b>x</b>");
    // The two calls above return nothing, so the engine's error list is checked for anything they
    // or the handler caused.
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
}

// The id "cell" occurs only in the new markup, so finding it shows that the string became
// elements. The text of the frame is compared whole, so the earlier "old" must be gone.
TEST_F(PageBridgeTest, InnerHtmlIsSetAndParsed)
{
    m_bridge.SetElementHtml("FrmResult", u"<TABLE><TR><TD id=cell>檢索結果</TD></TR></TABLE>");
    plat::DispatchPtr cell;
    EXPECT_TRUE(m_bridge.FindElement("cell", cell));
    plat::HtmlElementPtr frame = m_host.Engine().Document()->FindElementById(u"FrmResult");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->TextContent(), u"檢索結果");
}

// "sBookName" gets a text first, so that its zero can only come from the reset. "sHelpSrc" comes
// from the markup and is not among the attributes the reset writes, so it must keep its text.
TEST_F(PageBridgeTest, ResetWritesIntegerZerosAndTheUsersPattern)
{
    CProfile profile;
    profile.m_colorPattern = 4;
    ASSERT_TRUE(m_bridge.SetPageAttribute(kAttrBookName, u"史記"));
    m_bridge.ResetPageAttributes(profile);
    for (int32_t index : {kAttrDisplayType, kAttrPageHandle, kAttrBianName, kAttrBuName, kAttrBookName, kAttrRollName,
             kAttrPageNo, kAttrPagePosition}) {
        int32_t value = -1;
        EXPECT_TRUE(m_bridge.GetPageAttribute(index, value));
        EXPECT_EQ(value, 0) << plat::Utf16ToUtf8(PageAttributeName(index));
    }
    int32_t pattern = 0;
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrColorPattern, pattern));
    EXPECT_EQ(pattern, 4);
    char16_t help[32];
    EXPECT_TRUE(m_bridge.GetPageAttribute(kAttrHelpSrc, help, 32));
    EXPECT_EQ(std::u16string(help), u"help.htm") << "what the reset does not name stays";
}

// Here the document exists but the lookup of "mainbrow" finds nothing; further down the browser
// object has no control, so there is no document to search.
TEST(PageBridgeWithoutMainbrow, EveryAttributeOperationFailsQuietly)
{
    host_test::BrowserHost host;
    host.Show("<html><body><span id=pageFlag></span></body></html>");
    int32_t value = 5;
    EXPECT_FALSE(host.bridge.GetPageAttribute(kAttrDisplayType, value));
    // The getter sets -1 before it looks for the element, so the 5 doesn't survive a failed read.
    // The text getter empties its buffer in the same way.
    EXPECT_EQ(value, -1);
    char16_t buffer[8] = u"xxxxxxx";
    EXPECT_FALSE(host.bridge.GetPageAttribute(kAttrBookName, buffer, 8));
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_FALSE(host.bridge.SetPageAttribute(kAttrBookName, u"史記"));
    EXPECT_FALSE(host.bridge.SetPageAttribute(kAttrPageNo, int32_t(1)));
    CProfile profile;
    // The reset has no result to check; the call shows that it runs to its end when every write
    // fails.
    host.bridge.ResetPageAttributes(profile);

    // And without a control at all.
    CWebBrowser2 none;
    PageBridge bridge(none);
    plat::DispatchPtr element;
    EXPECT_FALSE(bridge.FindElement("mainbrow", element));
    EXPECT_FALSE(bridge.GetPageAttribute(kAttrDisplayType, value));
    bridge.ClickElement("pageFlag");
}

// A document that records the calls the bridge makes, to see their order
// and their argument types.
class RecordingDom final : public plat::IDispatch {
public:
    struct Call {
        plat::DISPID id;
        std::vector<Variant> args;
    };

    const plat::InterfaceInfo* GetTypeInfo() const override { return nullptr; }
    plat::HRESULT GetIDsOfNames(std::u16string_view, plat::DISPID&) const override { return plat::DISP_E_UNKNOWNNAME; }

    // One object stands for the browser, the document, the collection and
    // the element: the dispids of their members do not meet.
    plat::HRESULT Invoke(plat::DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) override
    {
        // The span only views the caller's arguments, so they are copied to outlast the call.
        // Lookups are recorded too, not just the attribute writes.
        calls.push_back({id, std::vector<Variant>(args.begin(), args.end())});
        if (result)
            *result = Variant();
        if ((flags & plat::DISPATCH_PROPERTYGET) && (id == plat::DISPID_WEBBROWSER_DOCUMENT || id == plat::DISPID_HTMLDOCUMENT_ALL)) {
            *result = Variant(self.lock());
        } else if (id == plat::DISPID_HTMLCOLLECTION_ITEM) {
            *result = Variant(self.lock());
        }
        // Every call succeeds, whatever its id, so the bridge's setters report TRUE.
        return plat::S_OK;
    }

    std::vector<Call> calls;
    // Weak, because a shared pointer to itself would keep the object alive for good. It must be
    // set before the first lookup, or lock gives null and FindElement finds no document.
    std::weak_ptr<RecordingDom> self;
};

class PageBridgeCalls : public ::testing::Test {
protected:
    PageBridgeCalls()
    {
        dom->self = dom;
        browser.AttachControl(dom);
    }

    std::shared_ptr<RecordingDom> dom = std::make_shared<RecordingDom>();
    CWebBrowser2 browser;
    // Keeps a reference to browser, so it is declared after it and destroyed before it.
    PageBridge bridge{browser};
};

// Each write looks the element up again, so lookups stand between the writes in the record. The
// loop checks the arguments of the item calls, skips what is not a write, and collects the written
// names for the comparison of their order at the end.
TEST_F(PageBridgeCalls, ResetWritesItsAttributesInOrderAsIntegerVariants)
{
    CProfile profile;
    profile.m_colorPattern = 6;
    bridge.ResetPageAttributes(profile);

    std::vector<std::u16string> names;
    for (const RecordingDom::Call& call : dom->calls) {
        if (call.id == plat::DISPID_HTMLCOLLECTION_ITEM) {
            ASSERT_EQ(call.args.size(), 2u);
            EXPECT_EQ(call.args[0], Variant(u"mainbrow"));
            EXPECT_EQ(call.args[1], Variant(int16_t(0))) << "index 0 as a 16-bit integer";
        }
        if (call.id != plat::DISPID_HTMLELEMENT_SETATTRIBUTE)
            continue;
        // Stops the test on a wrong count, before the lines below index the arguments.
        ASSERT_EQ(call.args.size(), 3u);
        names.push_back(call.args[0].BstrValue().Str());
        EXPECT_EQ(call.args[1].Vt(), plat::VT_I4);
        EXPECT_EQ(call.args[2], Variant(int32_t(0))) << "flags 0";
        // The name was pushed just above, so back() belongs to this call: 6 is expected for the
        // colour pattern and 0 for the other eight.
        EXPECT_EQ(call.args[1].I4(), names.back() == u"sColorPattern" ? 6 : 0);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"sDisplayType", u"sPageHandle", u"sBianName", u"sBuName",
                         u"sBookName", u"sRollName", u"sPageNo", u"sPagePosition", u"sColorPattern"}));
}

TEST_F(PageBridgeCalls, TextSetPassesAStringVariant)
{
    EXPECT_TRUE(bridge.SetPageAttribute(kAttrPageHandle, u"123"));
    ASSERT_FALSE(dom->calls.empty());
    // The write follows the lookup steps for the document, the collection and the item, so it is
    // the last call recorded.
    const RecordingDom::Call& set = dom->calls.back();
    EXPECT_EQ(set.id, plat::DISPID_HTMLELEMENT_SETATTRIBUTE);
    EXPECT_EQ(set.args.at(0), Variant(u"sPageHandle"));
    EXPECT_EQ(set.args.at(1), Variant(u"123"));
}

// The names are written out a second time instead of being read from the table, so a changed
// letter or two swapped entries there make the test fail.
TEST(PageAttributeTable, NamesInTheirFixedOrder)
{
    const std::vector<std::u16string> expected = {u"sPageHandle", u"sDisplayType", u"sBianName", u"sBuName",
        u"sBookName", u"sRollName", u"sPageNo", u"sPagePosition", u"sBookBegin", u"sBookEnd", u"sRollBegin",
        u"sRollEnd", u"sDatumNew", u"sAuthorName", u"sLeiInfo", u"sFtrText", u"sCharType", u"sHanziInfo",
        u"sColorPattern", u"sQvroAction", u"sHelpSrc"};
    // Checked before the loop, which indexes the expected names up to kPageAttributeCount.
    ASSERT_EQ(expected.size(), size_t(kPageAttributeCount));
    for (int32_t i = 0; i < kPageAttributeCount; ++i)
        EXPECT_EQ(PageAttributeName(i), expected[size_t(i)]);
    EXPECT_EQ(PageAttributeName(kAttrColorPattern), std::u16string(u"sColorPattern"));
    EXPECT_EQ(PageAttributeName(kPageAttributeCount), nullptr);
    EXPECT_EQ(PageAttributeName(-1), nullptr);
}

} // namespace
