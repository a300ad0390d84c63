// The document object model back into HTML text: innerHTML and outerHTML as
// scripts read them, and the pieces the layout source (which litehtml lays
// out) is written with.
//
// Attribute values are written in their text form, so an I4 2 becomes "2".
// Names that could not stand in markup (blanks, quotes, '=', '>', '/') are
// left out, so that no value a script wrote can change the structure of the
// text.
#pragma once

#include "platform/html/html_node.h"

#include <string>
#include <string_view>

namespace plat {

std::u16string SerializeChildren(const HtmlElement& element);
std::u16string SerializeNode(const HtmlNode& node);

// Elements without content or end tag (<br>, <img>, <input> ...).
bool IsVoidElement(std::u16string_view lowerTag);
// Elements whose text is taken as it stands (<script>, <style> ...).
bool IsRawTextElement(std::u16string_view lowerTag);
// A tag or attribute name that can be written into markup as it is.
bool IsWritableName(std::u16string_view name);

void AppendEscapedText(std::u16string& out, std::u16string_view text);
void AppendEscapedAttribute(std::u16string& out, std::u16string_view value);

} // namespace plat
