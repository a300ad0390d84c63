// HTML text into the document object model, through gumbo's HTML5 parser,
// which takes the markup the program writes as a browser would: upper-case
// tags, unquoted and stray-quoted values, unclosed cells, anchors without
// HREF.
//
// Input is bounded: at most kMaxMarkupBytes of text and kMaxMarkupTags tags
// ('<' characters); larger input is refused and nothing changes. Elements
// nested deeper than the tree allows are attached to the deepest element
// allowed, beside each other.
#pragma once

#include "platform/html/html_document.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr size_t kMaxMarkupBytes = 4u << 20;
inline constexpr size_t kMaxMarkupTags = 65536;

// Page bytes as text: UTF-8 (with or without its byte-order mark) when they
// are well-formed UTF-8, else the active code page, bad bytes replaced.
std::u16string DecodeHtmlBytes(std::string_view bytes);

// Replaces the whole tree of `document` with the page. False (the document
// unchanged) when the markup is too large.
bool ParseHtmlDocument(HtmlDocument& document, std::u16string_view html);

// The nodes of a fragment as the inner HTML of an element whose depth is
// `depth` (HtmlNode::Depth) in `document`; nothing when it is too large.
std::optional<std::vector<HtmlNodePtr>> ParseHtmlFragment(const std::shared_ptr<HtmlDocument>& document,
    std::u16string_view html, int depth);

// element.innerHTML = html. Scripts in the fragment are not run, as in
// every browser. False (the element unchanged) when the markup is too large.
bool SetInnerHtml(HtmlElement& element, std::u16string_view html);

} // namespace plat
