// The script objects of elements: their properties and methods on one
// prototype, their styles and a SELECT's options as proxies.
//
// Functions here are called by the engine and must not let C++ objects
// that own memory be skipped by an error the engine throws: they read their
// arguments with the non-throwing readers, do their C++ work in a scope,
// and throw (ThrowError) only after that scope has ended.
#include "platform/html/html_form_fields.h"
#include "platform/html/html_parser.h"
#include "platform/html/html_serializer.h"
#include "platform/html/html_style.h"
#include "platform/html/page_scripts.h"
#include "platform/html/script_binding_helpers.h"
#include "platform/html/script_bindings.h"
#include "platform/html/script_values.h"
#include "platform/text/ascii_case.h"

#include <duktape.h>

#include <array>
#include <cmath>
#include <string>

namespace plat {
namespace {

using namespace binding;

// Makes the upper-case form that script sees as tagName. Just ASCII letters change, so the length
// stays the same and other characters are kept.
std::u16string Uppered(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        c = AsciiToUpper(c);
    return upper;
}

// ----- elements -----

enum ElementProperty {
    // Each value travels as the magic number of an accessor and comes back in GetElementProperty
    // and SetElementProperty, which cast it to this type and switch on it.
    kId, kTagName, kClassName, kInnerHtml, kInnerText, kOuterHtml, kValue, kChecked, kSelectedIndex, kLength,
    kOptions, kText, kSelected, kType, kName, kStyle, kParentNode, kChildren, kHref, kSrc, kTitle, kDisabled,
};

// One row for each script name. Several names may share a property value, and a row that is not
// writable gets no setter.
struct PropertyName {
    const char* name;
    ElementProperty property;
    bool writable;
};

// Aliases are two rows with the same value: innerText and textContent share kInnerText, parentNode
// and parentElement share kParentNode. A new row also needs a case in the getter, and in the
// setter when it is writable, unless AttributeOf covers it.
constexpr PropertyName kElementProperties[] = {
    {"id", kId, true}, {"tagName", kTagName, false}, {"className", kClassName, true},
    {"innerHTML", kInnerHtml, true}, {"innerText", kInnerText, true}, {"textContent", kInnerText, true},
    {"outerHTML", kOuterHtml, false}, {"value", kValue, true}, {"checked", kChecked, true},
    {"selectedIndex", kSelectedIndex, true}, {"length", kLength, true}, {"options", kOptions, false},
    {"text", kText, true}, {"selected", kSelected, true}, {"type", kType, true}, {"name", kName, true},
    {"style", kStyle, false}, {"parentNode", kParentNode, false}, {"parentElement", kParentNode, false},
    {"children", kChildren, false}, {"href", kHref, true}, {"src", kSrc, true}, {"title", kTitle, true},
    {"disabled", kDisabled, true},
};

// Event handler properties (el.onclick = function ...).
constexpr std::array<const char*, 13> kHandlerNames = {"onclick", "ondblclick", "onchange", "onload",
    "onmouseover", "onmouseout", "onmousedown", "onmouseup", "onkeydown", "onkeyup", "onkeypress", "onfocus",
    "onblur"};

// Names the attribute behind properties that are plain text copies of one; className maps to
// "class". Null means that the property needs its own case in the getter and setter. Both ask here
// first, so a case added there for one of these properties would not be reached.
const char16_t* AttributeOf(ElementProperty property)
{
    switch (property) {
    case kId: return u"id";
    case kClassName: return u"class";
    case kType: return u"type";
    case kName: return u"name";
    case kHref: return u"href";
    case kSrc: return u"src";
    case kTitle: return u"title";
    default: return nullptr;
    }
}

// Declared ahead because GetElementProperty calls both, while their bodies need the proxy traps
// that are defined further down.
void PushStyle(duk_context* ctx);
void PushOptions(duk_context* ctx);

// The getter behind every row of kElementProperties, told apart by magic. Returning 0 gives script
// undefined, which is the answer when this is no element and for list properties on anything but a
// SELECT.
duk_ret_t GetElementProperty(duk_context* ctx)
{
    auto property = static_cast<ElementProperty>(duk_get_current_magic(ctx));
    HtmlElementPtr element = ThisElement(ctx);
    if (!element)
        return 0;
    bool isSelect = FieldKindOf(*element) == FieldKind::Select;
    if (const char16_t* attribute = AttributeOf(property)) {
        // A missing attribute reads as empty text here, whereas getAttribute gives null for it.
        PushUtf16(ctx, element->GetAttributeText(attribute).value_or(std::u16string()));
        return 1;
    }
    switch (property) {
    case kTagName:
        PushUtf16(ctx, Uppered(element->TagName()));
        return 1;
    case kInnerHtml:
        PushUtf16(ctx, SerializeChildren(*element));
        return 1;
    case kInnerText:
        PushUtf16(ctx, element->TextContent());
        return 1;
    case kOuterHtml:
        PushUtf16(ctx, SerializeNode(*element));
        return 1;
    case kValue:
        // Form fields and options have a value that FieldValue works out. On other elements, value
        // is just the attribute of that name.
        if (FieldKindOf(*element) != FieldKind::None || element->Is(u"option"))
            PushUtf16(ctx, FieldValue(*element));
        else
            PushUtf16(ctx, element->GetAttributeText(u"value").value_or(std::u16string()));
        return 1;
    case kChecked:
        duk_push_boolean(ctx, IsChecked(*element));
        return 1;
    case kSelectedIndex:
        if (!isSelect)
            return 0;
        duk_push_int(ctx, SelectedIndex(*element));
        return 1;
    case kLength:
        if (!isSelect)
            return 0;
        duk_push_uint(ctx, static_cast<duk_uint_t>(SelectOptions(*element).size()));
        return 1;
    case kOptions:
        if (!isSelect)
            return 0;
        // Passes no element along: PushOptions takes it from this, which is still the SELECT
        // because this is a plain C++ call within the same script call. PushStyle below relies on
        // the same.
        PushOptions(ctx);
        return 1;
    case kText:
        PushUtf16(ctx, element->Is(u"option") ? OptionText(*element) : element->TextContent());
        return 1;
    case kSelected:
        duk_push_boolean(ctx, element->Is(u"option") && IsOptionSelected(*element));
        return 1;
    case kStyle:
        PushStyle(ctx);
        return 1;
    case kParentNode:
        Scripts(ctx).PushElement(element->Parent());
        return 1;
    case kChildren: {
        std::vector<HtmlElement*> children;
        // Child nodes that are not elements, such as text, are left out. The array is a snapshot
        // and does not follow later changes to the tree.
        for (const HtmlNodePtr& child : element->Children()) {
            if (HtmlElement* e = child->AsElement())
                children.push_back(e);
        }
        PushElements(ctx, children);
        return 1;
    }
    case kDisabled:
        // The presence of the attribute decides, so disabled="false" in markup still reads as
        // true.
        duk_push_boolean(ctx, element->HasAttribute(u"disabled"));
        return 1;
    default:
        return 0;
    }
}

duk_ret_t SetElementProperty(duk_context* ctx)
{
    auto property = static_cast<ElementProperty>(duk_get_current_magic(ctx));
    // Lives outside the scope below so that a failure can be reported after the element handle has
    // been released. An error thrown inside would skip that release.
    bool tooLarge = false;
    {
        HtmlElementPtr element = ThisElement(ctx);
        if (!element)
            return 0;
        if (const char16_t* attribute = AttributeOf(property)) {
            element->SetAttribute(attribute, Variant(ReadUtf16(ctx, 0)));
            return 0;
        }
        switch (property) {
        case kInnerHtml:
            tooLarge = !SetInnerHtml(*element, ReadUtf16(ctx, 0));
            break;
        case kInnerText:
            element->SetTextContent(ReadUtf16(ctx, 0));
            break;
        case kValue:
            // The same split as in the getter, so that a value written is read back from the same
            // place.
            if (FieldKindOf(*element) != FieldKind::None || element->Is(u"option"))
                SetFieldValue(*element, ReadUtf16(ctx, 0));
            else
                element->SetAttribute(u"value", Variant(ReadUtf16(ctx, 0)));
            break;
        case kChecked:
            // Truth conversion runs no script and cannot throw, so it may be used while the
            // element handle is alive.
            SetChecked(*element, duk_to_boolean(ctx, 0));
            break;
        case kSelectedIndex:
            // The non-throwing reader matters here: an object argument counts as 0, and its
            // valueOf is not called while the handle is held.
            SetSelectedIndex(*element, IntArgument(ctx, 0));
            break;
        case kLength:
            if (FieldKindOf(*element) == FieldKind::Select)
                TruncateOptions(*element, IntArgument(ctx, 0));
            break;
        case kText:
            if (element->Is(u"option"))
                SetOptionText(*element, ReadUtf16(ctx, 0));
            else
                element->SetTextContent(ReadUtf16(ctx, 0));
            break;
        case kSelected:
            if (element->Is(u"option")) {
                // The option's parent is the SELECT or an OPTGROUP within it, so one group level
                // is stepped over.
                HtmlElement* select = element->Parent();
                if (select && select->Is(u"optgroup"))
                    select = select->Parent();
                // Selecting goes through the SELECT, so the option's position in the whole list is
                // needed. If a group holds options 2 and 3 of the list, setting selected on its
                // second option calls SetSelectedIndex with 3. Setting false, or an option without
                // a parent, touches just this option's own state.
                if (select && duk_to_boolean(ctx, 0)) {
                    std::vector<HtmlElement*> options = SelectOptions(*select);
                    for (size_t i = 0; i < options.size(); ++i) {
                        if (options[i] == element.get())
                            SetSelectedIndex(*select, int(i));
                    }
                } else {
                    element->SetStateChecked(false);
                }
            }
            break;
        case kDisabled:
            // Any true value stores the attribute with empty text, and any false value removes it,
            // which matches the getter's test for presence.
            if (duk_to_boolean(ctx, 0))
                element->SetAttribute(u"disabled", Variant(u""));
            else
                element->RemoveAttribute(u"disabled");
            break;
        default:
            break;
        }
    }
    if (tooLarge)
        return ThrowError(ctx, "the markup is too large");
    return 0;
}

// Event handler properties: the handler's name (by magic) and the key of
// the element's handlers in the stash; false when `this` is no element.
// A function put replaces a handler written in markup.
bool HandlerSlot(duk_context* ctx, const char*& name, std::string& key, bool put)
{
    // The magic is the position in kHandlerNames that InstallElementPrototype assigned, so it
    // needs no range check.
    name = kHandlerNames[size_t(duk_get_current_magic(ctx))];
    HtmlElementPtr element = ThisElement(ctx);
    if (!element)
        return false;
    // Handlers are filed under the element's serial number as text. An element with serial 42 has
    // its functions in handlers["42"], one property for each event name.
    key = std::to_string(element->Serial());
    if (put && duk_is_function(ctx, 0))
        element->RemoveAttribute(std::u16string(name, name + std::char_traits<char>::length(name)));
    return true;
}

duk_ret_t GetHandlerProperty(duk_context* ctx)
{
    const char* name = nullptr;
    std::string key;
    if (!HandlerSlot(ctx, name, key, false))
        return 0;
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, stash::kHandlers);
    // Each step runs only if the one before found something, so a missing entry is never searched
    // further. Whatever is left on the stack by a miss lies under the null, and just the top value
    // is returned.
    if (!duk_get_prop_string(ctx, -1, key.c_str()) || !duk_get_prop_string(ctx, -1, name)
        || !duk_is_function(ctx, -1)) {
        duk_push_null(ctx);
    }
    return 1;
}

duk_ret_t SetHandlerProperty(duk_context* ctx)
{
    const char* name = nullptr;
    std::string key;
    if (!HandlerSlot(ctx, name, key, true))
        return 0;
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, stash::kHandlers);
    // A miss pushes undefined, which is replaced by a new object. The copy goes into the stash
    // while the original stays on top, so both paths go on with the element's handler table at -1.
    if (!duk_get_prop_string(ctx, -1, key.c_str())) {
        duk_pop(ctx);
        duk_push_object(ctx);
        duk_dup_top(ctx);
        duk_put_prop_string(ctx, -3, key.c_str());
    }
    if (duk_is_function(ctx, 0)) {
        duk_dup(ctx, 0);
        duk_put_prop_string(ctx, -2, name);
    } else {
        // Assigning null or anything else that cannot be called removes the stored function, after
        // which the getter gives null.
        duk_del_prop_string(ctx, -1, name);
    }
    return 0;
}

duk_ret_t GetAttribute(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    // A null element and a missing attribute both end in null for script. A value that is present
    // goes out through PushVariant, so it is not forced into text as the attribute properties are.
    const Variant* value = element ? element->GetAttribute(ReadUtf16(ctx, 0)) : nullptr;
    if (!value)
        duk_push_null(ctx);
    else
        Scripts(ctx).PushVariant(*value);
    return 1;
}

duk_ret_t SetAttribute(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    // The value is stored as a variant and not as text, the counterpart of the PushVariant in
    // GetAttribute.
    if (element)
        element->SetAttribute(ReadUtf16(ctx, 0), ReadPlainVariant(ctx, 1));
    return 0;
}

duk_ret_t RemoveAttribute(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    // Script gets the result of the removal, or false when this is no element; the test on the
    // left keeps a null handle from being used.
    duk_push_boolean(ctx, element && element->RemoveAttribute(ReadUtf16(ctx, 0)));
    return 1;
}

duk_ret_t HasAttribute(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    duk_push_boolean(ctx, element && element->HasAttribute(ReadUtf16(ctx, 0)));
    return 1;
}

duk_ret_t Click(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    // Goes through the page's scripts object, not straight to the element. The local handle holds
    // the element for as long as the call lasts.
    if (element)
        Scripts(ctx).Click(element);
    return 0;
}

// Stands behind focus and blur, so that pages may call them without an error; both return
// undefined.
duk_ret_t DoNothing(duk_context*)
{
    return 0;
}

// Gives the script error text for a failed tree change, or null for any other status, which
// callers take as success. The texts are literals, so they stay valid after the caller's scope has
// ended. A new failure status needs a case here, or it will pass unnoticed.
const char* TreeError(HtmlTreeStatus status)
{
    switch (status) {
    case HtmlTreeStatus::NotAChild: return "the node is not a child of this element";
    case HtmlTreeStatus::WouldCycle: return "an element cannot contain itself";
    case HtmlTreeStatus::TooDeep: return "the tree would be too deep";
    default: return nullptr;
    }
}

// appendChild(child), insertBefore(child, reference), removeChild(child):
// magic 0, 1, 2.
duk_ret_t ChangeTree(duk_context* ctx)
{
    int which = duk_get_current_magic(ctx);
    // The starting value is also the answer when this or the first argument is no element, so such
    // a call ends in a script error.
    HtmlTreeStatus status = HtmlTreeStatus::NotAChild;
    {
        HtmlElementPtr parent = ThisElement(ctx);
        HtmlElementPtr child = Scripts(ctx).ElementAt(0);
        if (parent && child) {
            if (which == 0) {
                status = parent->AppendChild(child);
            } else if (which == 1) {
                HtmlElementPtr reference = Scripts(ctx).ElementAt(1);
                // A second argument that is no element goes in as a null reference. The method is
                // defined with two arguments, so the engine fills a missing one with undefined.
                status = parent->InsertBefore(child, reference.get());
            } else {
                status = parent->RemoveChild(*child);
                // Only a removal that succeeded hands the child to the document's KeepDetached.
                // The local handle holds it in between, when the parent has already let go of it.
                if (status == HtmlTreeStatus::Done && parent->Document())
                    parent->Document()->KeepDetached(child);
            }
        }
    }
    // The status was carried out of the scope, so the handles are gone before an error can be
    // thrown.
    if (const char* error = TreeError(status))
        return ThrowError(ctx, error);
    // All three methods return their first argument, the child.
    duk_dup(ctx, 0);
    return 1;
}

// select.add(option[, index or option before]), IE's and the W3C's.
duk_ret_t AddOptionTo(duk_context* ctx)
{
    HtmlTreeStatus status = HtmlTreeStatus::NotAChild;
    {
        HtmlElementPtr select = ThisElement(ctx);
        HtmlElementPtr option = Scripts(ctx).ElementAt(0);
        if (select && option && FieldKindOf(*select) == FieldKind::Select) {
            // -1 stands for no position given. It also remains when the second argument is an
            // element that is not among this SELECT's options.
            int index = -1;
            if (duk_is_number(ctx, 1)) {
                index = duk_get_int(ctx, 1);
            } else if (HtmlElementPtr before = Scripts(ctx).ElementAt(1)) {
                std::vector<HtmlElement*> options = SelectOptions(*select);
                // Turns the option to insert before into its position. With options a, b and c,
                // passing c gives index 2.
                for (size_t i = 0; i < options.size(); ++i) {
                    if (options[i] == before.get())
                        index = int(i);
                }
            }
            status = AddOption(*select, option, index);
        }
    }
    if (const char* error = TreeError(status))
        return ThrowError(ctx, error);
    return 0;
}

// select.remove(index); any other element removes itself.
duk_ret_t RemoveFrom(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    if (!element)
        return 0;
    if (FieldKindOf(*element) == FieldKind::Select) {
        RemoveOption(*element, IntArgument(ctx, 0));
    } else if (HtmlElement* parent = element->Parent()) {
        // The handle in element keeps it alive while its parent drops it, until KeepDetached
        // receives it. The parent is read before the removal, since afterwards the element can no
        // longer be asked for it.
        parent->RemoveChild(*element);
        if (parent->Document())
            parent->Document()->KeepDetached(element);
    }
    return 0;
}

duk_ret_t ItemOfSelect(duk_context* ctx)
{
    HtmlElementPtr select = ThisElement(ctx);
    if (!select)
        return 0;
    std::vector<HtmlElement*> options = SelectOptions(*select);
    int index = IntArgument(ctx, 0);
    // The sign is tested before the cast, since -1 as size_t would be a huge number. An index
    // outside the list pushes a null element instead of reading past the end.
    Scripts(ctx).PushElement(index >= 0 && size_t(index) < options.size() ? options[size_t(index)] : nullptr);
    return 1;
}

duk_ret_t ElementsByTagName(duk_context* ctx)
{
    HtmlElementPtr element = ThisElement(ctx);
    if (!element)
        return 0;
    // The element itself is left out, so a DIV that asks for "div" gets just those below it. The
    // document's version includes its root.
    PushElements(ctx, ElementsByTag(*element, ReadUtf16(ctx, 0), false));
    return 1;
}


// The get trap of a style proxy: argument 0 is the target made by PushStyle, argument 1 the key.
// Nothing is cached in the proxy, so a style object that script has kept always reads the
// element's current style.
duk_ret_t StyleGet(duk_context* ctx)
{
    HtmlElementPtr element = TargetElement(ctx, 0);
    if (!element || !duk_is_string(ctx, 1))
        return 0;
    std::u16string name = ReadUtf16(ctx, 1);
    // cssText is the whole style attribute as written. Any other name is translated from its
    // script form to the CSS one before the lookup.
    if (name == u"cssText")
        PushUtf16(ctx, element->GetAttributeText(u"style").value_or(std::u16string()));
    else
        PushUtf16(ctx, GetStyleProperty(*element, CssNameOfScriptProperty(name)));
    return 1;
}

duk_ret_t StyleSet(duk_context* ctx)
{
    HtmlElementPtr element = TargetElement(ctx, 0);
    if (element && duk_is_string(ctx, 1)) {
        std::u16string name = ReadUtf16(ctx, 1);
        if (name == u"cssText")
            element->SetAttribute(u"style", Variant(ReadUtf16(ctx, 2)));
        else
            SetStyleProperty(*element, CssNameOfScriptProperty(name), ReadUtf16(ctx, 2));
    }
    // True is returned even when nothing was stored. A false result from a set trap would raise a
    // TypeError in strict mode code.
    duk_push_true(ctx);
    return 1;
}

// Leaves a new style proxy on the stack. Its target holds the element's script object, which ties
// the two together without a C++ pointer. Call it only where this is the element, as in
// GetElementProperty. Each read of style makes another proxy, so two reads do not compare equal.
void PushStyle(duk_context* ctx)
{
    duk_push_object(ctx);
    duk_push_this(ctx);
    duk_put_prop_string(ctx, -2, kTarget);
    PushProxy(ctx, &StyleGet, &StyleSet);
}

// A function that runs `fn` with the element of a proxy's target as this.
void PushBoundToTarget(duk_context* ctx, int target, duk_c_function fn, int nargs)
{
    // Script that calls options.add(x) has the proxy as this, but AddOptionTo and its like look
    // for the SELECT there. Binding the function to the element's script object settles that.
    duk_push_c_function(ctx, fn, nargs);
    duk_push_string(ctx, "bind");
    duk_get_prop_string(ctx, target, kTarget);
    // The stack holds the function, "bind" and the element, so -3 is the function and one argument
    // follows the name. The call replaces the name and the argument with the bound function, and
    // the original is then removed from under it.
    duk_call_prop(ctx, -3, 1);
    duk_remove(ctx, -2);
}

// The get trap of a SELECT's options. The option list is collected again at every read, so length
// and the indexes follow changes made between two reads. Indexes are tried before names, and an
// unknown name gives undefined.
duk_ret_t OptionsGet(duk_context* ctx)
{
    HtmlElementPtr select = TargetElement(ctx, 0);
    if (!select)
        return 0;
    std::vector<HtmlElement*> options = SelectOptions(*select);
    duk_uarridx_t index = 0;
    if (IsIndex(ctx, 1, index)) {
        Scripts(ctx).PushElement(index < options.size() ? options[index] : nullptr);
        return 1;
    }
    // A key that is not a string becomes empty text, which matches none of the names below.
    std::u16string name = duk_is_string(ctx, 1) ? ReadUtf16(ctx, 1) : std::u16string();
    if (name == u"length") {
        duk_push_uint(ctx, duk_uint_t(options.size()));
    } else if (name == u"selectedIndex") {
        duk_push_int(ctx, SelectedIndex(*select));
    } else if (name == u"add") {
        PushBoundToTarget(ctx, 0, &AddOptionTo, DUK_VARARGS);
    } else if (name == u"remove") {
        PushBoundToTarget(ctx, 0, &RemoveFrom, 1);
    } else if (name == u"item") {
        PushBoundToTarget(ctx, 0, &ItemOfSelect, 1);
    } else {
        return 0;
    }
    return 1;
}

// The set trap of options. Writing length or selectedIndex acts on the SELECT, and writing null at
// an index removes that option, so options[2] = null takes out the third one. Other writes change
// nothing and are still reported as done.
duk_ret_t OptionsSet(duk_context* ctx)
{
    HtmlElementPtr select = TargetElement(ctx, 0);
    if (select) {
        duk_uarridx_t index = 0;
        std::u16string name = duk_is_string(ctx, 1) ? ReadUtf16(ctx, 1) : std::u16string();
        // The new value is argument 2, after the target and the key.
        if (name == u"length")
            TruncateOptions(*select, IntArgument(ctx, 2));
        else if (name == u"selectedIndex")
            SetSelectedIndex(*select, IntArgument(ctx, 2));
        else if (IsIndex(ctx, 1, index) && duk_is_null(ctx, 2))
            RemoveOption(*select, int(index));
    }
    duk_push_true(ctx);
    return 1;
}

// Works like PushStyle and has the same condition: this must be the SELECT when it is called.
void PushOptions(duk_context* ctx)
{
    duk_push_object(ctx);
    duk_push_this(ctx);
    duk_put_prop_string(ctx, -2, kTarget);
    PushProxy(ctx, &OptionsGet, &OptionsSet);
}

} // namespace

// Builds the one prototype for all elements, whatever their tag. Members meant for a SELECT, such
// as options and add, are therefore found on every element, and the C functions test the kind
// themselves. The finished object goes into the stash, and the stack is left as it was.
void InstallElementPrototype(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_push_object(ctx);
    for (const PropertyName& p : kElementProperties)
        DefineAccessor(ctx, p.name, &GetElementProperty, p.writable ? &SetElementProperty : nullptr, p.property);
    // The loop position becomes the magic that HandlerSlot uses to find the name again, so getter
    // and setter must read the same array.
    for (size_t i = 0; i < kHandlerNames.size(); ++i)
        DefineAccessor(ctx, kHandlerNames[i], &GetHandlerProperty, &SetHandlerProperty, int(i));
    DefineMethod(ctx, "getAttribute", &GetAttribute, DUK_VARARGS);
    DefineMethod(ctx, "setAttribute", &SetAttribute, DUK_VARARGS);
    DefineMethod(ctx, "removeAttribute", &RemoveAttribute, DUK_VARARGS);
    DefineMethod(ctx, "hasAttribute", &HasAttribute, 1);
    DefineMethod(ctx, "click", &Click, 0);
    DefineMethod(ctx, "focus", &DoNothing, 0);
    DefineMethod(ctx, "blur", &DoNothing, 0);
    // The last number selects the operation in ChangeTree: 0 appends, 1 inserts, 2 removes. It
    // must stay in step with the tests there.
    DefineMethod(ctx, "appendChild", &ChangeTree, 1, 0);
    DefineMethod(ctx, "insertBefore", &ChangeTree, 2, 1);
    DefineMethod(ctx, "removeChild", &ChangeTree, 1, 2);
    DefineMethod(ctx, "add", &AddOptionTo, DUK_VARARGS);
    DefineMethod(ctx, "remove", &RemoveFrom, DUK_VARARGS);
    DefineMethod(ctx, "item", &ItemOfSelect, 1);
    DefineMethod(ctx, "getElementsByTagName", &ElementsByTagName, 1);
    // Takes the prototype off the stack, so the pop that follows removes the stash.
    duk_put_prop_string(ctx, -2, stash::kElementProto);
    duk_pop(ctx);
}

} // namespace plat
