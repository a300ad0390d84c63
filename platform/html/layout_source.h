// The markup that litehtml lays out, written from the document object model
// each time the page changed.
//
// Every element carries data-qvro-node="N", its index in `nodes`, so that
// the boxes of the layout lead back to the model's elements. On the way the
// legacy presentational attributes become inline CSS as browsers read them
// (WIDTH=75%, CELLPADDING, ALIGN=CENTER, VALIGN, BGCOLOR, FONT COLOR and
// SIZE, a table's cell padding and border on its cells), lengths without
// unit in style attributes become pixels, spans are clamped, scripts and
// event handlers stay out, and form fields and OBJECT elements are written
// empty: their content is what the layout's field boxes draw.
#pragma once

#include "platform/html/html_document.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr char kLayoutNodeAttribute[] = "data-qvro-node";

struct LayoutSource {
    std::string markup; // UTF-8
    std::vector<std::weak_ptr<HtmlElement>> nodes;
};

LayoutSource BuildLayoutSource(HtmlDocument& document);

// The colour of a presentational attribute (COLOR=, BGCOLOR=) as browsers
// read it, as a CSS value: a colour name stays; anything else is read as hex
// digits where characters that are no hex digits count as 0, so "#dcdcdc'"
// still gives a colour ("#dccd00"). Nothing for an empty value or
// "transparent".
std::optional<std::string> LegacyColorToCss(std::u16string_view text);

} // namespace plat
