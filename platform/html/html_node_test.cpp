/*
 * The tests check the element tree, the form field helpers and the style attribute helpers. Tests
 * that need a tree parse a short page with ParsedPage, fetch elements by id, change them and read
 * the result back. The page holds the tree, so several tests also look at what lives on once a
 * node leaves it or the page is gone. Inside a test the steps build on each other: expected
 * indices, counts and values follow from the writes before them.
 */
#include "platform/html/html_document.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_style.h"
#include "platform/html/html_test_markup.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using test_markup::ParsedPage;

TEST(HtmlElementTest, AttributesKeepTheirTypeAndIgnoreCase)
{
    auto page = ParsedPage(u"<body><span id=mainbrow sPageHandle=0></span></body>");
    HtmlElementPtr bridge = page->FindElementById(u"mainbrow");
    ASSERT_TRUE(bridge);
    struct Case {
        Variant written;
        VARTYPE read;
    };
    // All cases write to the same element, so each one replaces both the value and the type left
    // by the one before. The last case, the double 1.5, is what the checks after the loop still
    // see.
    const Case cases[] = {
        {Variant(u"2"), VT_BSTR},
        {Variant(int32_t(2)), VT_I4},
        {Variant(int16_t(2)), VT_I2},
        {Variant(true), VT_BOOL},
        {Variant(1.5), VT_R8},
    };
    for (const Case& c : cases) {
        bridge->SetAttribute(u"SDISPLAYTYPE", c.written);
        const Variant* value = bridge->GetAttribute(u"sDisplayType");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->Vt(), c.read);
        EXPECT_EQ(*value, c.written);
    }
    // One attribute under its first spelling.
    size_t named = 0;
    // The comparison is exact, so five writes that each added an entry would give 5, and a
    // respelled name would give 0.
    for (const HtmlAttribute& attribute : bridge->Attributes())
        named += attribute.name == u"SDISPLAYTYPE";
    EXPECT_EQ(named, 1u);
    // Parsed values are text.
    EXPECT_EQ(bridge->GetAttribute(u"spagehandle")->Vt(), VT_BSTR);
    EXPECT_EQ(bridge->GetAttributeText(u"sDisplayType"), u"1.5");
    EXPECT_TRUE(bridge->RemoveAttribute(u"SdisplayType"));
    EXPECT_FALSE(bridge->GetAttribute(u"sDisplayType"));
}

TEST(HtmlElementTest, ItemByIdGivesTheFirstMatchIgnoringCase)
{
    auto page = ParsedPage(u"<body><p id=x>1</p><div><b ID=X>2</b></div><i id=y>3</i></body>");
    EXPECT_EQ(page->FindElementById(u"x")->TextContent(), u"1");
    // The second argument is a zero-based index among the matches in document order: 0 is the
    // paragraph, 1 the nested bold element, and 2 finds nothing.
    EXPECT_EQ(page->FindElementById(u"X", 1)->TextContent(), u"2");
    EXPECT_FALSE(page->FindElementById(u"x", 2));
    EXPECT_FALSE(page->FindElementById(u"none"));
    EXPECT_FALSE(page->FindElementById(u""));
}

TEST(HtmlElementTest, TreeChangesThatWouldBreakTheTreeAreRefused)
{
    auto page = ParsedPage(u"<body><div id=a><div id=b></div></div></body>");
    HtmlElementPtr a = page->FindElementById(u"a");
    HtmlElementPtr b = page->FindElementById(u"b");
    // b lies inside a, so taking a as a child would make a its own ancestor. Appending a to itself
    // is the shortest such loop.
    EXPECT_EQ(b->AppendChild(a), HtmlTreeStatus::WouldCycle);
    EXPECT_EQ(a->AppendChild(a), HtmlTreeStatus::WouldCycle);
    EXPECT_EQ(b->RemoveChild(*a), HtmlTreeStatus::NotAChild);

    // A chain as deep as the tree allows cannot go below another element.
    HtmlElementPtr top = page->CreateElement(u"div");
    // The raw pointer stays valid after `next` goes out of scope, because by then the element
    // belongs to the chain held by `top`.
    HtmlElement* last = top.get();
    // Counting starts at 1 because `top` is the first level, so the finished chain has exactly
    // kMaxTreeDepth elements and any parent would be one too many.
    for (int i = 1; i < kMaxTreeDepth; ++i) {
        HtmlElementPtr next = page->CreateElement(u"div");
        ASSERT_EQ(last->AppendChild(next), HtmlTreeStatus::Done);
        last = next.get();
    }
    EXPECT_EQ(b->AppendChild(top), HtmlTreeStatus::TooDeep);
    EXPECT_FALSE(top->Parent());
}

TEST(HtmlElementTest, ANodeKeptByACallerSurvivesTheReplacementOfItsTree)
{
    auto page = ParsedPage(u"<body><div id=d><a id=link href=x>t</a></div></body>");
    HtmlElementPtr link = page->FindElementById(u"link");
    // Replacing the children detaches the link, but the shared pointer taken before keeps the node
    // and its attributes alive.
    ASSERT_TRUE(SetInnerHtml(*page->FindElementById(u"d"), u"<b>new</b>"));
    EXPECT_FALSE(link->Parent());
    EXPECT_EQ(link->GetAttributeText(u"href"), u"x");
    EXPECT_FALSE(page->FindElementById(u"link"));
    page.reset();
    // The node does not keep its document alive: with the page gone it reports none, and writing
    // an attribute must still work.
    EXPECT_FALSE(link->Document());
    link->SetAttribute(u"href", Variant(u"y"));
}

TEST(HtmlElementTest, CreatedElementsWaitInTheDocumentUntilInserted)
{
    auto page = ParsedPage(u"<body><select id=s></select></body>");
    HtmlElementPtr option = page->CreateElement(u"OPTION");
    ASSERT_TRUE(option);
    EXPECT_EQ(option->TagName(), u"option");
    // The weak pointer shows whether the document holds the option without itself keeping it
    // alive.
    std::weak_ptr<HtmlElement> watch = option;
    option.reset();
    EXPECT_FALSE(watch.expired()) << "the document keeps it for the script";
    HtmlElementPtr select = page->FindElementById(u"s");
    ASSERT_EQ(AddOption(*select, watch.lock(), -1), HtmlTreeStatus::Done);
    // Insertion hands the option from the document's waiting list to the select. That is why
    // emptying the select next destroys it.
    EXPECT_EQ(page->DetachedCount(), 0u);
    SetInnerHtml(*select, u"");
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(page->CreateElement(u"a b"));
}

TEST(HtmlFormFieldsTest, InputsTakeTheirStateFromAttributesUntilChanged)
{
    auto page = ParsedPage(u"<body><input id=t value=first><input id=p type=PASSWORD>"
                     u"<input id=c type=checkbox checked><textarea id=a>note</textarea></body>");
    HtmlElementPtr text = page->FindElementById(u"t");
    EXPECT_EQ(FieldKindOf(*text), FieldKind::Text);
    EXPECT_EQ(FieldValue(*text), u"first");
    // The typed value is kept apart from the value attribute, which still reads "first"
    // afterwards. SetChecked below treats the checked attribute the same way.
    SetFieldValue(*text, u"typed");
    EXPECT_EQ(FieldValue(*text), u"typed");
    EXPECT_EQ(text->GetAttributeText(u"value"), u"first");

    HtmlElementPtr password = page->FindElementById(u"p");
    EXPECT_EQ(FieldKindOf(*password), FieldKind::Password);
    EXPECT_EQ(FieldValue(*password), u"");

    HtmlElementPtr box = page->FindElementById(u"c");
    EXPECT_TRUE(IsChecked(*box));
    SetChecked(*box, false);
    EXPECT_FALSE(IsChecked(*box));
    EXPECT_TRUE(box->HasAttribute(u"checked"));

    EXPECT_EQ(FieldValue(*page->FindElementById(u"a")), u"note");
}

TEST(HtmlFormFieldsTest, SelectOptionsAddInOrderWithValueAndText)
{
    auto page = ParsedPage(u"<body><select id=s><option value=a>  甲\n乙 </option><option selected>丙</option>"
                     u"</select></body>");
    HtmlElementPtr select = page->FindElementById(u"s");
    std::vector<HtmlElement*> options = SelectOptions(*select);
    ASSERT_EQ(options.size(), 2u);
    // Outer blanks are dropped and the inner line break becomes one blank.
    EXPECT_EQ(OptionText(*options[0]), u"甲 乙");
    EXPECT_EQ(FieldValue(*options[1]), u"丙") << "the text stands for a missing value";
    EXPECT_EQ(SelectedIndex(*select), 1);
    EXPECT_EQ(FieldValue(*select), u"丙");

    for (int i = 0; i < 3; ++i) {
        HtmlElementPtr option = page->CreateElement(u"OPTION");
        // The value is the digit of the current option count, so the three new options get "2",
        // "3" and "4", each equal to its own index.
        SetFieldValue(*option, std::u16string(1, char16_t(u'0' + SelectOptions(*select).size())));
        SetOptionText(*option, u"書");
        ASSERT_EQ(AddOption(*select, option, int(SelectOptions(*select).size())), HtmlTreeStatus::Done);
    }
    // The list is a snapshot, so it has to be fetched again after options were added.
    options = SelectOptions(*select);
    ASSERT_EQ(options.size(), 5u);
    EXPECT_EQ(FieldValue(*options[4]), u"4");
    HtmlElementPtr first = page->CreateElement(u"option");
    SetOptionText(*first, u"頭");
    // Inserting at 0 moves the others up by one, so the option with value "3" goes from index 3 to
    // 4, as the check below expects.
    AddOption(*select, first, 0);
    EXPECT_EQ(OptionText(*SelectOptions(*select)[0]), u"頭");

    SetFieldValue(*select, u"3");
    EXPECT_EQ(SelectedIndex(*select), 4);
    // An index past the end clears the selection, which then reads as -1.
    SetSelectedIndex(*select, 99);
    EXPECT_EQ(SelectedIndex(*select), -1);
    // The two options kept are the inserted one and the one with value "a", so removing index 0
    // leaves "a" in front.
    TruncateOptions(*select, 2);
    EXPECT_EQ(SelectOptions(*select).size(), 2u);
    RemoveOption(*select, 0);
    EXPECT_EQ(FieldValue(*SelectOptions(*select)[0]), u"a");
}

TEST(HtmlStyleTest, DisplayIsReadAndWrittenInTheStyleAttribute)
{
    auto page = ParsedPage(u"<body><div id=d style='COLOR: red; font-family: \"a;b\"'></div></body>");
    HtmlElementPtr div = page->FindElementById(u"d");
    EXPECT_EQ(GetStyleProperty(*div, u"color"), u"red");
    EXPECT_EQ(GetStyleProperty(*div, u"font-family"), u"\"a;b\"");
    EXPECT_EQ(GetStyleProperty(*div, u"display"), u"");
    SetStyleProperty(*div, CssNameOfScriptProperty(u"display"), u"none");
    EXPECT_EQ(GetStyleProperty(*div, u"display"), u"none");
    // The semicolon is dropped, so the text stays one odd display value and the separate colour
    // remains red.
    SetStyleProperty(*div, u"display", u"block; color: blue");
    EXPECT_EQ(GetStyleProperty(*div, u"display"), u"block color: blue");
    EXPECT_EQ(GetStyleProperty(*div, u"color"), u"red");
    // An empty value removes the declaration. The attribute has been rewritten by then, so COLOR
    // comes back in lower case.
    SetStyleProperty(*div, u"display", u"");
    EXPECT_EQ(div->GetAttributeText(u"style"), u"color: red; font-family: \"a;b\"");
    EXPECT_EQ(CssNameOfScriptProperty(u"backgroundColor"), u"background-color");
}

TEST(HtmlStyleTest, LengthsWithoutUnitArePixels)
{
    CssDeclarations declarations = ParseStyleDeclarations(
        u"font-size:16; margin:4 8; line-height:1.5; width:50%; height:0; text-decoration:none");
    // Bare numbers gain a unit only for properties that take lengths: line-height keeps 1.5, and
    // neither the percentage nor the plain zero changes.
    AddMissingPixelUnits(declarations);
    EXPECT_EQ(SerializeStyleDeclarations(declarations),
        u"font-size: 16px; margin: 4px 8px; line-height: 1.5; width: 50%; height: 0; text-decoration: none");
}

} // namespace
} // namespace plat
