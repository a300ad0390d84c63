/*
 * Works out what a form field currently holds by combining its attributes with the state that
 * scripts or the user have set, where the state wins. FieldKindOf sorts elements into kinds, and
 * the value functions branch on that. A SELECT keeps no value of its own: its value and index are
 * derived from the checked state of its options. All index-based functions count in the list that
 * SelectOptions builds, so an index holds only until the options change.
 */
#include "platform/html/html_form_fields.h"

#include "platform/text/ascii_case.h"

#include <algorithm>

namespace plat {
namespace {

// Just the ASCII blanks: a no-break space or a full-width space counts as text and is kept.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

std::u16string CollapseBlanks(std::u16string_view text)
{
    std::u16string out;
    bool blank = false;
    for (char16_t c : text) {
        if (IsBlank(c)) {
            // A blank is only remembered here and written before the next other character. Leading
            // blanks are dropped because `out` is still empty, trailing ones because nothing
            // follows: "  a \n b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace

FieldKind FieldKindOf(const HtmlElement& element)
{
    if (element.Is(u"select"))
        return FieldKind::Select;
    if (element.Is(u"textarea"))
        return FieldKind::TextArea;
    if (!element.Is(u"input"))
        return FieldKind::None;
    std::u16string type = AsciiLowered(element.GetAttributeText(u"type").value_or(std::u16string()));
    if (type == u"password")
        return FieldKind::Password;
    if (type == u"hidden")
        return FieldKind::Hidden;
    if (type == u"checkbox")
        return FieldKind::Checkbox;
    if (type == u"radio")
        return FieldKind::Radio;
    if (type == u"button" || type == u"submit" || type == u"reset")
        return FieldKind::Button;
    // A missing or unknown type ends up here, so such an INPUT behaves as a text field.
    return FieldKind::Text;
}

std::u16string FieldValue(const HtmlElement& element)
{
    if (element.Is(u"option"))
        return element.GetAttributeText(u"value").value_or(OptionText(element));
    switch (FieldKindOf(element)) {
    case FieldKind::Select: {
        std::vector<HtmlElement*> options = SelectOptions(element);
        int index = SelectedIndex(element);
        // The call goes back into this function for the chosen option, which takes the OPTION
        // branch above and so goes no deeper.
        return index >= 0 ? FieldValue(*options[size_t(index)]) : std::u16string();
    }
    case FieldKind::TextArea:
        return element.StateValue().value_or(element.TextContent());
    case FieldKind::None:
        return {};
    default:
        if (element.StateValue())
            return *element.StateValue();
        return element.GetAttributeText(u"value").value_or(std::u16string());
    }
}

void SetFieldValue(HtmlElement& element, std::u16string_view value)
{
    if (element.Is(u"option")) {
        element.SetAttribute(u"value", Variant(value));
        return;
    }
    switch (FieldKindOf(element)) {
    case FieldKind::Select: {
        std::vector<HtmlElement*> options = SelectOptions(element);
        // Stays -1 when no option matches, and SetSelectedIndex then deselects them all. The
        // comparison respects case.
        int found = -1;
        for (size_t i = 0; i < options.size() && found < 0; ++i) {
            if (FieldValue(*options[i]) == value)
                found = int(i);
        }
        SetSelectedIndex(element, found);
        break;
    }
    case FieldKind::None:
        break;
    default:
        element.SetStateValue(std::u16string(value));
        break;
    }
}

bool IsChecked(const HtmlElement& element)
{
    if (element.StateChecked())
        return *element.StateChecked();
    return element.HasAttribute(u"checked");
}

void SetChecked(HtmlElement& element, bool checked)
{
    element.SetStateChecked(checked);
}

// Looks into OPTGROUP one level deep; options nested any deeper are not found. The pointers do not
// own the options, so they must not be kept once the tree may have changed.
std::vector<HtmlElement*> SelectOptions(const HtmlElement& select)
{
    std::vector<HtmlElement*> options;
    for (const HtmlNodePtr& child : select.Children()) {
        HtmlElement* element = child->AsElement();
        if (!element)
            continue;
        if (element->Is(u"option")) {
            options.push_back(element);
        } else if (element->Is(u"optgroup")) {
            for (const HtmlNodePtr& inner : element->Children()) {
                HtmlElement* option = inner->AsElement();
                if (option && option->Is(u"option"))
                    options.push_back(option);
            }
        }
    }
    return options;
}

bool IsOptionSelected(const HtmlElement& option)
{
    if (option.StateChecked())
        return *option.StateChecked();
    return option.HasAttribute(u"selected");
}

int SelectedIndex(const HtmlElement& select)
{
    std::vector<HtmlElement*> options = SelectOptions(select);
    for (size_t i = 0; i < options.size(); ++i) {
        if (IsOptionSelected(*options[i]))
            return int(i);
    }
    // A list of options that chose none shows its first, unless a script
    // deselected them all.
    bool explicitNone = !options.empty() && options.front()->StateChecked().has_value();
    return options.empty() || explicitNone ? -1 : 0;
}

void SetSelectedIndex(HtmlElement& select, int index)
{
    std::vector<HtmlElement*> options = SelectOptions(select);
    // Every option gets a state, not just the chosen one, because an option without state would
    // fall back to its "selected" attribute and could win over the new choice.
    for (size_t i = 0; i < options.size(); ++i)
        options[i]->SetStateChecked(int(i) == index);
}

std::u16string OptionText(const HtmlElement& option)
{
    return CollapseBlanks(option.TextContent());
}

void SetOptionText(HtmlElement& option, std::u16string_view text)
{
    option.SetTextContent(text);
}

HtmlTreeStatus AddOption(HtmlElement& select, const HtmlElementPtr& option, int index)
{
    std::vector<HtmlElement*> options = SelectOptions(select);
    if (index < 0 || size_t(index) >= options.size())
        return select.AppendChild(option);
    HtmlElement* before = options[size_t(index)];
    // The option at `index` may sit inside an OPTGROUP. The new one has to be inserted through
    // that group, as InsertBefore is called on the parent of the reference node.
    if (HtmlElement* group = before->Parent(); group && group != &select)
        return group->InsertBefore(option, before);
    return select.InsertBefore(option, before);
}

void RemoveOption(HtmlElement& select, int index)
{
    std::vector<HtmlElement*> options = SelectOptions(select);
    if (index < 0 || size_t(index) >= options.size())
        return;
    HtmlElement* option = options[size_t(index)];
    // Removal goes through the option's own parent, which may be an OPTGROUP and not the SELECT.
    option->Parent()->RemoveChild(*option);
}

void TruncateOptions(HtmlElement& select, int count)
{
    std::vector<HtmlElement*> options = SelectOptions(select);
    // Runs from the end down to `count`: with five options and count 2 it removes 4, 3 and 2. A
    // negative count is treated as 0 and removes all, while a count at or above the size removes
    // none, so the list is never lengthened.
    for (size_t i = options.size(); i-- > size_t(std::max(count, 0));)
        options[i]->Parent()->RemoveChild(*options[i]);
}

} // namespace plat
