// Form fields: INPUT (text, password, hidden, checkbox, radio), SELECT with
// its OPTION elements, TEXTAREA. The attributes give the initial state
// ("value", "checked", "selected"); what a script or the user changes is the
// element's state and leaves the attributes as they were.
#pragma once

#include "platform/html/html_node.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class FieldKind { None, Text, Password, Hidden, Checkbox, Radio, Button, Select, TextArea };

FieldKind FieldKindOf(const HtmlElement& element);

// INPUT and TEXTAREA: the current text. SELECT: the value of the selected
// option (empty when none). OPTION: its "value" attribute, else its text.
std::u16string FieldValue(const HtmlElement& element);
// SELECT: selects the first option of that value (none when no option has
// it). OPTION: sets its "value" attribute.
void SetFieldValue(HtmlElement& element, std::u16string_view value);

// Checkboxes and radio buttons.
bool IsChecked(const HtmlElement& element);
void SetChecked(HtmlElement& element, bool checked);

// The OPTION elements of a SELECT, also those inside OPTGROUP.
std::vector<HtmlElement*> SelectOptions(const HtmlElement& select);
// The first selected option, else 0 when there are options, else -1.
int SelectedIndex(const HtmlElement& select);
// An index outside the options selects none.
void SetSelectedIndex(HtmlElement& select, int index);
bool IsOptionSelected(const HtmlElement& option);

// The option's text with its blanks collapsed, as browsers show it.
std::u16string OptionText(const HtmlElement& option);
void SetOptionText(HtmlElement& option, std::u16string_view text);

// Puts `option` into the SELECT before the option at `index`, at the end
// when index is negative or past the last option.
HtmlTreeStatus AddOption(HtmlElement& select, const HtmlElementPtr& option, int index);
void RemoveOption(HtmlElement& select, int index);
// select.length = count: drops the options from `count` on.
void TruncateOptions(HtmlElement& select, int count);

} // namespace plat
