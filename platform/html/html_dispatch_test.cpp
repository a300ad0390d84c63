/*
 * Drives a loaded page as the program would, by calling members of its dispatch objects by name
 * and checking the variants that come back. For each test the fixture writes a small page into a
 * temporary folder and loads it, so no state passes from one test to the next. Item walks from the
 * document to an element, and Call invokes a member on it and hands back the result. Both record a
 * failed HRESULT as a test failure, so a test that expects a refusal has to call InvokeByName
 * itself.
 */
#include "platform/html/html_dispatch.h"

#include "platform/com/dispatch_call.h"
#include "platform/html/html_browser.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace plat {
namespace {

// The program reaches page elements the way its bridge does: the
// document's all collection, item(id, 0), then the element's members by
// name.
class HtmlDispatchTest : public ::testing::Test {
protected:
    HtmlDispatchTest()
        : m_browser(m_temp.Path())
    {
        // The stream is a temporary that closes at the end of this statement, so the whole page is
        // on disk before Navigate reads it. Two spans share the id mainbrow on purpose, and only
        // the second has text, which lets a test tell them apart.
        std::ofstream(m_temp.Path() / "main.htm") << R"html(<body>
            <span id=mainbrow></span><span id=mainbrow>second</span>
            <span id=pageFlag onclick="var b = document.all.item('mainbrow', 0);
                b.setAttribute('sSeen', b.getAttribute('sPageHandle'));"></span>
            <div id=FrmResult></div>
            <select id=list></select></body>)html";
        EXPECT_EQ(m_browser.Navigate(u"main.htm"), NavigateResult::Loaded);
    }

    // An unknown id is no error here: item still returns S_OK and the result is a null dispatch,
    // so callers test the pointer before they use it.
    DispatchPtr Item(std::u16string_view id)
    {
        DispatchPtr document = m_browser.DocumentDispatch();
        Variant all;
        EXPECT_EQ(InvokeByName(*document, u"all", DISPATCH_PROPERTYGET, {}, &all), S_OK);
        Variant args[] = {Variant(std::u16string(id)), Variant(int16_t(0))};
        Variant element;
        EXPECT_EQ(InvokeByName(*all.Dispatch(), u"item", DISPATCH_METHOD, args, &element), S_OK);
        return element.Dispatch();
    }

    // Arguments go in the order a script would write them. `kind` selects a method call, a
    // property read or a property write, since one name can serve for both reading and writing.
    Variant Call(IDispatch& object, std::u16string_view name, std::initializer_list<Variant> args,
        uint16_t kind = DISPATCH_METHOD)
    {
        Variant result;
        std::vector<Variant> list(args);
        EXPECT_EQ(InvokeByName(object, name, kind, list, &result), S_OK) << std::string(name.begin(), name.end());
        return result;
    }

    // Must stay before m_browser: members are built in this order, the browser takes the folder's
    // path, and the folder has to outlast it.
    TempDir m_temp;
    HtmlBrowser m_browser;
};

TEST_F(HtmlDispatchTest, AttributesThroughTheBridgeKeepTheirVariantType)
{
    DispatchPtr bridge = Item(u"mainbrow");
    ASSERT_TRUE(bridge);
    struct Case {
        Variant written;
        VARTYPE read;
    };
    const Case cases[] = {
        {Variant(int32_t(-5)), VT_I4},
        {Variant(int16_t(7)), VT_I2},
        {Variant(true), VT_BOOL},
        {Variant(u"2"), VT_BSTR},
    };
    for (const Case& c : cases) {
        // Each round overwrites the same attribute, so the type read back must be that of the
        // latest write and not of an earlier one. The read spells both the member and the
        // attribute in capitals to show that case does not matter.
        Call(*bridge, u"setAttribute", {Variant(u"sDisplayType"), c.written, Variant(int32_t(0))});
        Variant read = Call(*bridge, u"GETATTRIBUTE", {Variant(u"SDISPLAYTYPE"), Variant(int32_t(0))});
        EXPECT_EQ(read.Vt(), c.read);
        EXPECT_EQ(read, c.written);
    }
    EXPECT_EQ(Call(*bridge, u"getAttribute", {Variant(u"sNothing"), Variant(int32_t(0))}).Vt(), VT_NULL);
    // A by-reference variant points at this local; reading the attribute must give the number 9 it
    // held.
    int32_t target = 9;
    Call(*bridge, u"setAttribute", {Variant(u"sByRef"), Variant::ByRef(&target), Variant(int32_t(0))});
    EXPECT_EQ(Call(*bridge, u"getAttribute", {Variant(u"sByRef")}), Variant(int32_t(9)));
    // An object is refused as an attribute value, even though the same call takes numbers,
    // booleans and strings.
    Variant refused;
    Variant args[] = {Variant(u"sObject"), Variant(bridge), Variant(int32_t(0))};
    EXPECT_EQ(InvokeByName(*bridge, u"setAttribute", DISPATCH_METHOD, args, &refused), DISP_E_TYPEMISMATCH);
}

TEST_F(HtmlDispatchTest, ItemGivesTheFirstElementOfTheIdOrNothing)
{
    DispatchPtr first = Item(u"mainbrow");
    ASSERT_TRUE(first);
    // The empty text proves that index 0 chose the first mainbrow, as the second would give
    // "second".
    EXPECT_EQ(Call(*first, u"innerText", {}, DISPATCH_PROPERTYGET), Variant(u""));
    EXPECT_FALSE(Item(u"missing"));
    DispatchPtr document = m_browser.DocumentDispatch();
    Variant byId = Call(*document, u"getElementById", {Variant(u"FrmResult")});
    EXPECT_EQ(Call(*byId.Dispatch(), u"tagName", {}, DISPATCH_PROPERTYGET), Variant(u"DIV"));
}

// The page's handler copies sPageHandle into sSeen. The test reads sSeen straight after the click
// without advancing the browser's time, so a handler that was merely queued would fail it.
TEST_F(HtmlDispatchTest, ClickRunsThePageHandlerBeforeItReturns)
{
    DispatchPtr bridge = Item(u"mainbrow");
    Call(*bridge, u"setAttribute", {Variant(u"sPageHandle"), Variant(u"4242"), Variant(int32_t(0))});
    Call(*Item(u"pageFlag"), u"click", {});
    EXPECT_EQ(Call(*bridge, u"getAttribute", {Variant(u"sSeen"), Variant(int32_t(0))}), Variant(u"4242"));
}

TEST_F(HtmlDispatchTest, InnerHtmlAndOptionsThroughTheBridge)
{
    DispatchPtr frame = Item(u"FrmResult");
    // Written by dispatch id instead of by name. The markup read back is the parsed tree, hence
    // the lower-case tags and the TBODY that the input lacks.
    ASSERT_EQ(PutProperty(*frame, 5, Variant(u"<TABLE><TR><TD>一</TD></TR></TABLE>")), S_OK);
    EXPECT_EQ(Call(*frame, u"innerHTML", {}, DISPATCH_PROPERTYGET),
        Variant(u"<table><tbody><tr><td>一</td></tr></tbody></table>"));

    DispatchPtr list = Item(u"list");
    DispatchPtr document = m_browser.DocumentDispatch();
    for (std::u16string_view text : {u"甲", u"乙"}) {
        Variant option = Call(*document, u"createElement", {Variant(u"OPTION")});
        // The current length serves both as the option's value and as its insert position, so each
        // option goes to the end: the first gets "0" at index 0, the second "1" at index 1. A
        // single digit is enough for up to ten options.
        int32_t length = Call(*list, u"length", {}, DISPATCH_PROPERTYGET).I4();
        Call(*option.Dispatch(), u"value", {Variant(std::u16string(1, char16_t(u'0' + length)))},
            DISPATCH_PROPERTYPUT);
        Call(*option.Dispatch(), u"text", {Variant(std::u16string(text))}, DISPATCH_PROPERTYPUT);
        Call(*list, u"add", {option, Variant(length)});
    }
    EXPECT_EQ(Call(*list, u"length", {}, DISPATCH_PROPERTYGET), Variant(int32_t(2)));
    Variant second = Call(*list, u"item", {Variant(int32_t(1))});
    EXPECT_EQ(Call(*second.Dispatch(), u"value", {}, DISPATCH_PROPERTYGET), Variant(u"1"));
    EXPECT_EQ(Call(*second.Dispatch(), u"text", {}, DISPATCH_PROPERTYGET), Variant(u"乙"));
}

// The dispatch object is taken before the page is replaced and used afterwards. The click must
// still return S_OK, and attributes must still be stored and read, although the browser now shows
// another document.
TEST_F(HtmlDispatchTest, ElementsOutliveTheirPageSafely)
{
    DispatchPtr flag = Item(u"pageFlag");
    std::ofstream(m_temp.Path() / "next.htm") << "<body>next</body>";
    ASSERT_EQ(m_browser.Navigate(u"next.htm"), NavigateResult::Loaded);
    Call(*flag, u"click", {});
    Call(*flag, u"setAttribute", {Variant(u"x"), Variant(int32_t(1))});
    EXPECT_EQ(Call(*flag, u"getAttribute", {Variant(u"x")}), Variant(int32_t(1)));
}

} // namespace
} // namespace plat
