/*
 * Exposes an HTML document, its elements, their styles and the collection of all elements as
 * dispatch objects. A call arrives by dispatch id or name, is matched in the class's static table
 * and runs a private handler, which works on the shared tree and caches nothing. Callers start
 * from a document object and reach elements through it; element wrappers are made afresh for each
 * request, so two lookups of one element give two different objects. Clicks leave through a weakly
 * held actions interface, so wrappers do not keep the engine alive.
 */
#include "platform/html/html_dispatch.h"

#include "platform/com/dispatch_impl.h"
#include "platform/html/hosted_control.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_serializer.h"
#include "platform/html/html_style.h"

namespace plat {
namespace {

// Each id belongs to one interface table below. The four differ only in the eighth hex digit, so a
// copied line needs a digit not yet taken.
const Guid kIidDocument = GuidFromLiteral("{6E1D8A30-4B7C-4F5A-9C21-7D3E5A1B9F01}");
const Guid kIidCollection = GuidFromLiteral("{6E1D8A31-4B7C-4F5A-9C21-7D3E5A1B9F01}");
const Guid kIidElement = GuidFromLiteral("{6E1D8A32-4B7C-4F5A-9C21-7D3E5A1B9F01}");
const Guid kIidStyle = GuidFromLiteral("{6E1D8A33-4B7C-4F5A-9C21-7D3E5A1B9F01}");

// Gives a variant even when there is no element, so that "not found" reaches the caller as a null
// dispatch and not as an error.
Variant DispatchOrNull(HtmlElementPtr element, const std::weak_ptr<IHtmlDomActions>& actions)
{
    return Variant(element ? MakeElementDispatch(std::move(element), actions) : DispatchPtr());
}

// Holds the element itself and not the element's wrapper, so a caller may release the wrapper and
// go on using the style.
class StyleDispatch : public DispatchImpl<StyleDispatch> {
public:
    explicit StyleDispatch(HtmlElementPtr element) : m_element(std::move(element)) {}

    static const DispatchTable<StyleDispatch>& DispatchMap()
    {
        static const DispatchTable<StyleDispatch> table(u"IQvroHtmlStyle", kIidStyle, {
            DispProperty(1, u"display", &StyleDispatch::GetDisplay, &StyleDispatch::PutDisplay),
            DispProperty(2, u"cssText", &StyleDispatch::GetCssText, &StyleDispatch::PutCssText),
        });
        return table;
    }

private:
    std::u16string GetDisplay() const { return GetStyleProperty(*m_element, u"display"); }
    void PutDisplay(const std::u16string& value) { SetStyleProperty(*m_element, u"display", value); }
    // A missing or null style attribute reads as empty text, not as an error.
    std::u16string GetCssText() const { return m_element->GetAttributeText(u"style").value_or(std::u16string()); }
    // Replaces the whole attribute: setting "color:red" on an element styled "display:none" also
    // drops the display setting.
    void PutCssText(const std::u16string& value) { m_element->SetAttribute(u"style", Variant(value)); }

    HtmlElementPtr m_element;
};

// Owns its element, which therefore survives removal from the tree for as long as a caller holds
// the wrapper. It does not own the document, which the element refers to only weakly.
class ElementDispatch : public DispatchImpl<ElementDispatch> {
public:
    ElementDispatch(HtmlElementPtr element, std::weak_ptr<IHtmlDomActions> actions)
        : m_element(std::move(element))
        , m_actions(std::move(actions))
    {
    }

    const HtmlElementPtr& Element() const { return m_element; }

    static const DispatchTable<ElementDispatch>& DispatchMap()
    {
        using E = ElementDispatch;
        // Built on the first call and shared by every wrapper. Ids are what callers may have bound
        // to, so changing a number breaks them even when the name stays.
        static const DispatchTable<E> table(u"IQvroHtmlElement", kIidElement, {
            DispMethod(DISPID_HTMLELEMENT_GETATTRIBUTE, u"getAttribute", &E::GetAttribute),
            DispMethod(DISPID_HTMLELEMENT_SETATTRIBUTE, u"setAttribute", &E::SetAttribute),
            DispMethod(3, u"removeAttribute", &E::RemoveAttribute),
            DispMethod(DISPID_HTMLELEMENT_CLICK, u"click", &E::Click),
            DispProperty(DISPID_HTMLELEMENT_INNERHTML, u"innerHTML", &E::GetInnerHtml, &E::PutInnerHtml),
            DispProperty(6, u"innerText", &E::GetInnerText, &E::PutInnerText),
            DispPropertyGet(7, u"id", &E::GetId),
            DispPropertyGet(8, u"tagName", &E::GetTagName),
            DispProperty(DISPID_HTMLELEMENT_VALUE, u"value", &E::GetValue, &E::PutValue),
            DispProperty(10, u"checked", &E::GetChecked, &E::PutChecked),
            DispProperty(11, u"selectedIndex", &E::GetSelectedIndex, &E::PutSelectedIndex),
            DispPropertyGet(12, u"length", &E::GetLength),
            DispMethod(13, u"add", &E::Add),
            DispProperty(14, u"text", &E::GetText, &E::PutText),
            DispPropertyGet(15, u"outerHTML", &E::GetOuterHtml),
            DispPropertyGet(16, u"style", &E::GetStyle),
            DispMethod(17, u"remove", &E::Remove),
            DispMethod(18, u"item", &E::Item),
            DispPropertyGet(19, u"object", &E::GetObject),
        });
        return table;
    }

private:
    // Gives empty text both for a missing argument and for one that has no text form, so callers
    // that need a real name must test for empty.
    static std::u16string NameOf(std::span<const Variant> args)
    {
        std::optional<Bstr> name = args.empty() ? std::nullopt : args[0].ToBstr();
        return name ? name->Str() : std::u16string();
    }

    HRESULT GetAttribute(std::span<const Variant> args, Variant* result)
    {
        // The optional second argument, the flags, is accepted but never read; names ignore case
        // whatever it says.
        if (args.empty() || args.size() > 2)
            return DISP_E_BADPARAMCOUNT;
        const Variant* value = m_element->GetAttribute(NameOf(args));
        // A missing attribute gives VT_NULL with S_OK, so a script can tell it from an attribute
        // that holds empty text.
        if (result)
            *result = value ? *value : Variant::Null();
        return S_OK;
    }

    HRESULT SetAttribute(std::span<const Variant> args, Variant*)
    {
        if (args.size() < 2 || args.size() > 3)
            return DISP_E_BADPARAMCOUNT;
        std::u16string name = NameOf(args);
        if (name.empty() || !IsWritableName(name))
            return E_INVALIDARG;
        Variant value;
        // A value that cannot be converted returns here with the conversion's own error, before
        // the element is touched, so the old attribute value stays.
        HRESULT hr = VariantChangeType(value, args[1], VT_VARIANT);
        if (Failed(hr))
            return hr;
        // An object kept in an attribute could keep its own element alive.
        if (value.Vt() == VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        m_element->SetAttribute(name, std::move(value));
        return S_OK;
    }

    HRESULT RemoveAttribute(std::span<const Variant> args, Variant* result)
    {
        if (args.empty() || args.size() > 2)
            return DISP_E_BADPARAMCOUNT;
        bool removed = m_element->RemoveAttribute(NameOf(args));
        // Removing an attribute that is not there still succeeds; only the boolean result tells
        // the difference.
        if (result)
            *result = Variant(removed);
        return S_OK;
    }

    void Click()
    {
        // The locked pointer keeps the actions object alive until the click returns, even if a
        // handler drops its other owners. When the object is already gone the click does nothing.
        if (std::shared_ptr<IHtmlDomActions> actions = m_actions.lock())
            actions->ClickElement(m_element);
    }

    std::u16string GetInnerHtml() const { return SerializeChildren(*m_element); }
    HRESULT PutInnerHtml(const std::u16string& html) { return SetInnerHtml(*m_element, html) ? S_OK : E_INVALIDARG; }
    std::u16string GetInnerText() const { return m_element->TextContent(); }
    void PutInnerText(const std::u16string& text) { m_element->SetTextContent(text); }
    std::u16string GetId() const { return m_element->Id(); }
    std::u16string GetTagName() const
    {
        // A copy is changed, because the element's own tag must stay lower case for Is() to match.
        // Only a to z are mapped: "x-widget" gives "X-WIDGET".
        std::u16string tag = m_element->TagName();
        for (char16_t& c : tag) {
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        }
        return tag;
    }
    // Reads the field's current state, not its attribute. For a text input written with value="a",
    // putting "b" here makes this return "b" while getAttribute("value") still returns "a".
    std::u16string GetValue() const { return FieldValue(*m_element); }
    void PutValue(const std::u16string& value) { SetFieldValue(*m_element, value); }
    bool GetChecked() const { return IsChecked(*m_element); }
    void PutChecked(bool checked) { SetChecked(*m_element, checked); }
    int32_t GetSelectedIndex() const { return SelectedIndex(*m_element); }
    void PutSelectedIndex(int32_t index) { SetSelectedIndex(*m_element, index); }
    int32_t GetLength() const { return int32_t(SelectOptions(*m_element).size()); }

    HRESULT Add(std::span<const Variant> args, Variant*)
    {
        if (args.empty() || args.size() > 2)
            return DISP_E_BADPARAMCOUNT;
        // Only a wrapper made by MakeElementDispatch yields an element; any other object gives
        // null and is refused below.
        HtmlElementPtr option = ElementOfDispatch(args[0].Dispatch());
        if (!option || FieldKindOf(*m_element) != FieldKind::Select)
            return E_INVALIDARG;
        // A negative index means the end of the list. An index argument that does not convert to a
        // number also ends up as -1, so it appends and does not fail.
        int32_t index = -1;
        if (args.size() == 2)
            index = args[1].ToI4().value_or(-1);
        // Every refused tree change, such as one that would cycle or go too deep, becomes the same
        // E_INVALIDARG.
        return AddOption(*m_element, option, index) == HtmlTreeStatus::Done ? S_OK : E_INVALIDARG;
    }

    std::u16string GetText() const
    {
        // An option's text has its blanks collapsed, while other elements return theirs unchanged,
        // the same as innerText.
        return m_element->Is(u"option") ? OptionText(*m_element) : m_element->TextContent();
    }
    void PutText(const std::u16string& text) { m_element->SetTextContent(text); }
    std::u16string GetOuterHtml() const { return SerializeNode(*m_element); }
    DispatchPtr GetStyle() const { return std::make_shared<StyleDispatch>(m_element); }
    void Remove(int32_t index) { RemoveOption(*m_element, index); }

    DispatchPtr Item(int32_t index) const
    {
        std::vector<HtmlElement*> options = SelectOptions(*m_element);
        // The sign is tested before the cast, since -1 as size_t would be a huge number. With
        // three options, 0 to 2 are valid and 3 gives null.
        if (index < 0 || size_t(index) >= options.size())
            return nullptr;
        // The list holds plain pointers, so shared ownership is taken back from the node.
        // shared_from_this comes from HtmlNode and yields that type, hence the cast.
        return MakeElementDispatch(std::static_pointer_cast<HtmlElement>(options[size_t(index)]->shared_from_this()),
            m_actions);
    }

    DispatchPtr GetObject() const
    {
        HostedControl* control = m_element->Control();
        return control ? control->Object() : nullptr;
    }

    HtmlElementPtr m_element;
    std::weak_ptr<IHtmlDomActions> m_actions;
};

// What the document and its collection stand on.
struct DocumentLink {
    // Owned, so a caller that keeps a document or collection object keeps the whole page's tree
    // alive, unlike one that keeps only an element.
    std::shared_ptr<HtmlDocument> document;
    std::weak_ptr<IHtmlDomActions> actions;
};

class CollectionDispatch : public DispatchImpl<CollectionDispatch> {
public:
    explicit CollectionDispatch(DocumentLink link) : m_link(std::move(link)) {}

    static const DispatchTable<CollectionDispatch>& DispatchMap()
    {
        static const DispatchTable<CollectionDispatch> table(u"IQvroHtmlCollection", kIidCollection, {
            DispMethod(DISPID_HTMLCOLLECTION_ITEM, u"item", &CollectionDispatch::Item),
            DispPropertyGet(1, u"length", &CollectionDispatch::GetLength),
        });
        return table;
    }

private:
    HRESULT Item(std::span<const Variant> args, Variant* result)
    {
        if (args.empty() || args.size() > 2)
            return DISP_E_BADPARAMCOUNT;
        HtmlElementPtr found;
        VARTYPE vt = args[0].Vt();
        // The argument's type decides its meaning: a number is a position among all elements,
        // anything else is an id. The text "3" therefore looks for the id "3", not for the fourth
        // element.
        if (vt == VT_I2 || vt == VT_I4 || vt == VT_UI4 || vt == VT_R8) {
            std::optional<int32_t> n = args[0].ToI4();
            std::vector<HtmlElementPtr> all = m_link.document->AllElements();
            // A position outside the list leaves the result null and succeeds: with five elements,
            // item(5) and item(-1) both give a null dispatch.
            if (n && *n >= 0 && size_t(*n) < all.size())
                found = all[size_t(*n)];
        } else {
            std::optional<Bstr> id = args[0].ToBstr();
            // Without a second argument the first match is taken; item("x", 1) asks for the second
            // element with that id. Unlike a bad position above, a negative or unconvertible index
            // here is an error.
            std::optional<int32_t> index = args.size() == 2 ? args[1].ToI4() : int32_t(0);
            if (!id || !index || *index < 0)
                return E_INVALIDARG;
            found = m_link.document->FindElementById(id->View(), size_t(*index));
        }
        if (result)
            *result = DispatchOrNull(std::move(found), m_link.actions);
        return S_OK;
    }

    // Walks the tree on each call, as Item does for a number, so elements added or removed between
    // two calls shift the positions.
    int32_t GetLength() const { return int32_t(m_link.document->AllElements().size()); }

    DocumentLink m_link;
};

class DocumentDispatch : public DispatchImpl<DocumentDispatch> {
public:
    explicit DocumentDispatch(DocumentLink link) : m_link(std::move(link)) {}

    static const DispatchTable<DocumentDispatch>& DispatchMap()
    {
        using D = DocumentDispatch;
        static const DispatchTable<D> table(u"IQvroHtmlDocument", kIidDocument, {
            DispPropertyGet(DISPID_HTMLDOCUMENT_ALL, u"all", &D::GetAll),
            DispPropertyGet(2, u"body", &D::GetBody),
            DispMethod(3, u"getElementById", &D::GetElementById),
            DispMethod(4, u"createElement", &D::CreateElement),
        });
        return table;
    }

private:
    DispatchPtr GetAll() const { return std::make_shared<CollectionDispatch>(m_link); }

    DispatchPtr GetBody() const
    {
        HtmlElement* body = m_link.document->Body();
        return DispatchOrNull(body ? std::static_pointer_cast<HtmlElement>(body->shared_from_this()) : nullptr,
            m_link.actions)
            .Dispatch();
    }

    DispatchPtr GetElementById(const std::u16string& id) const
    {
        return DispatchOrNull(m_link.document->FindElementById(id), m_link.actions).Dispatch();
    }

    DispatchPtr CreateElement(const std::u16string& tag)
    {
        // Null when the document already holds its limit of elements outside the tree, so callers
        // must test the result.
        return DispatchOrNull(m_link.document->CreateElement(tag), m_link.actions).Dispatch();
    }

    DocumentLink m_link;
};

} // namespace

IHtmlDomActions::~IHtmlDomActions() = default;

DispatchPtr MakeDocumentDispatch(std::shared_ptr<HtmlDocument> document, std::weak_ptr<IHtmlDomActions> actions)
{
    // The handlers use the document without testing it, and this check is what guarantees that it
    // is there.
    if (!document)
        return nullptr;
    return std::make_shared<DocumentDispatch>(DocumentLink{std::move(document), std::move(actions)});
}

DispatchPtr MakeElementDispatch(HtmlElementPtr element, std::weak_ptr<IHtmlDomActions> actions)
{
    if (!element)
        return nullptr;
    return std::make_shared<ElementDispatch>(std::move(element), std::move(actions));
}

HtmlElementPtr ElementOfDispatch(const DispatchPtr& object)
{
    // A null object passes through the cast as null, so callers need no test of their own.
    auto* element = dynamic_cast<ElementDispatch*>(object.get());
    return element ? element->Element() : nullptr;
}

} // namespace plat
