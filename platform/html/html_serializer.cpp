/*
 * A node tree is written back as HTML text by two functions that call each other: one writes an
 * element with its attributes and end tag, the other picks the form for each kind of node.
 * Everything is appended to one output string in document order. Whether text is escaped depends
 * on the element directly around it, so that flag is worked out anew for each element and handed
 * down to its children.
 */
#include "platform/html/html_serializer.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {

void AppendNode(std::u16string& out, const HtmlNode& node, bool rawText);

void AppendElement(std::u16string& out, const HtmlElement& element)
{
    // An element with an unwritable name is left out together with everything inside it.
    if (!IsWritableName(element.TagName()))
        return;
    out += u'<';
    out += element.TagName();
    for (const HtmlAttribute& attribute : element.Attributes()) {
        if (!IsWritableName(attribute.name))
            continue;
        out += u' ';
        out += attribute.name;
        // A value with no text form still leaves its name in the markup, with an empty value.
        std::optional<Bstr> text = attribute.value.ToBstr();
        out += u"=\"";
        if (text)
            AppendEscapedAttribute(out, text->View());
        out += u'"';
    }
    out += u'>';
    // Void elements have no end tag, so children a script may have given them are not written.
    if (IsVoidElement(element.TagName()))
        return;
    bool raw = IsRawTextElement(element.TagName());
    for (const HtmlNodePtr& child : element.Children())
        AppendNode(out, *child, raw);
    out += u"</";
    out += element.TagName();
    out += u'>';
}

void AppendNode(std::u16string& out, const HtmlNode& node, bool rawText)
{
    switch (node.Kind()) {
    case HtmlNodeKind::Element:
        AppendElement(out, *node.AsElement());
        break;
    case HtmlNodeKind::Text:
        // A parser does not decode entities inside script or style, so escaping "a<b" there would
        // change the code itself.
        if (rawText)
            out += node.Data();
        else
            AppendEscapedText(out, node.Data());
        break;
    case HtmlNodeKind::Comment: {
        // A comment that holds "-->" would end early; what follows it is
        // kept out of the markup.
        std::u16string_view data = node.Data();
        // Cutting at the first "--" is stricter than looking for "-->": "a--b" becomes "a".
        // Without a match the whole text is kept.
        data = data.substr(0, data.find(u"--"));
        out += u"<!--";
        out += data;
        out += u"-->";
        break;
    }
    }
}

} // namespace

// The comparison is exact, so the tag must be in lower case.
bool IsVoidElement(std::u16string_view tag)
{
    static constexpr std::array<std::u16string_view, 18> kVoid = {u"area", u"base", u"basefont", u"bgsound", u"br",
        u"col", u"embed", u"frame", u"hr", u"img", u"input", u"keygen", u"link", u"meta", u"param", u"source",
        u"track", u"wbr"};
    return std::find(kVoid.begin(), kVoid.end(), tag) != kVoid.end();
}

bool IsRawTextElement(std::u16string_view tag)
{
    static constexpr std::array<std::u16string_view, 7> kRaw = {u"script", u"style", u"xmp", u"iframe", u"noembed",
        u"noframes", u"plaintext"};
    return std::find(kRaw.begin(), kRaw.end(), tag) != kRaw.end();
}

bool IsWritableName(std::u16string_view name)
{
    if (name.empty())
        return false;
    // The first test also covers tabs, line breaks and other control characters. Characters beyond
    // ASCII pass, so a Chinese name can be written.
    for (char16_t c : name) {
        if (c <= u' ' || c == 0x7F || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'/' || c == u'='
            || c == u'&' || c == u'`')
            return false;
    }
    return true;
}

namespace {

// Text escapes <, > and &; attribute values & and ".
void AppendEscaped(std::u16string& out, std::u16string_view text, bool attribute)
{
    // Each source character is looked at once, so an ampersand that was just added is not escaped
    // again: '<' gives "&lt;", not "&amp;lt;". A no-break space is written by name and so stays
    // distinct from a plain blank.
    for (char16_t c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'\u00A0')
            out += u"&nbsp;";
        else if (attribute && c == u'"')
            out += u"&quot;";
        else if (!attribute && c == u'<')
            out += u"&lt;";
        else if (!attribute && c == u'>')
            out += u"&gt;";
        else
            out += c;
    }
}

} // namespace

void AppendEscapedText(std::u16string& out, std::u16string_view text)
{
    AppendEscaped(out, text, false);
}

void AppendEscapedAttribute(std::u16string& out, std::u16string_view value)
{
    AppendEscaped(out, value, true);
}

std::u16string SerializeChildren(const HtmlElement& element)
{
    std::u16string out;
    // The element's own tag is not written, yet it decides how its text is: the inner HTML of a
    // script comes out unescaped.
    bool raw = IsRawTextElement(element.TagName());
    for (const HtmlNodePtr& child : element.Children())
        AppendNode(out, *child, raw);
    return out;
}

std::u16string SerializeNode(const HtmlNode& node)
{
    std::u16string out;
    // The node's parent is not consulted, so a text node passed in by itself is always escaped,
    // even one taken from a script.
    AppendNode(out, node, false);
    return out;
}

} // namespace plat
