// Inline styles: the declarations of an element's "style" attribute.
//
// An element's style lives in its "style" attribute; style.display and its
// siblings read and rewrite the declarations there, so the attribute, the
// script view and the layout always agree.
#pragma once

#include "platform/html/html_node.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Property names in lower case, values trimmed as written.
using CssDeclarations = std::vector<std::pair<std::u16string, std::u16string>>;

// Tolerant: pieces without a colon or a name are skipped; semicolons inside
// quotes or parentheses do not split.
CssDeclarations ParseStyleDeclarations(std::u16string_view text);
std::u16string SerializeStyleDeclarations(const CssDeclarations& declarations);

// The CSS name of a script's style property: "backgroundColor" is
// "background-color", "styleFloat" and "cssFloat" are "float".
std::u16string CssNameOfScriptProperty(std::u16string_view name);

// The value in the element's style attribute, empty when it has none.
std::u16string GetStyleProperty(const HtmlElement& element, std::u16string_view cssName);
// An empty value removes the declaration.
void SetStyleProperty(HtmlElement& element, std::u16string_view cssName, std::u16string_view value);

// Lengths without unit in properties that take lengths ("font-size:16") are
// pixels, as browsers of this markup read them; other values stay.
void AddMissingPixelUnits(CssDeclarations& declarations);

} // namespace plat
