/*
 * Inline styles are handled as an ordered list of name and value pairs, which is parsed from the
 * style attribute and written back to it. Reading a property parses the attribute afresh, and
 * writing one parses, changes the list and stores the whole text again, so no parsed state is kept
 * between calls. Names are lowered while parsing, so lookups must lower theirs too. Adding missing
 * pixel units is a separate step on a parsed list and does not touch an element.
 */
#include "platform/html/html_style.h"

#include "platform/text/ascii_case.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The result is a view into the caller's text and must not outlive it.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A plain number: digits with at most one point, an optional sign.
bool IsBareNumber(std::u16string_view text)
{
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit is required: "-.5" and "16" pass, while "", "-" and "." do not. A unit as
    // in "16px" has already failed in the loop.
    return digit;
}

bool TakesLengths(std::u16string_view name)
{
    // The list leaves out line-height, where a bare number is a multiple of the font size and not
    // a length.
    static constexpr std::array<std::u16string_view, 27> kLengths = {u"font-size", u"width", u"height",
        u"min-width", u"min-height", u"max-width", u"max-height", u"top", u"left", u"right", u"bottom", u"margin",
        u"margin-top", u"margin-left", u"margin-right", u"margin-bottom", u"padding", u"padding-top",
        u"padding-left", u"padding-right", u"padding-bottom", u"border-width", u"text-indent", u"letter-spacing",
        u"word-spacing", u"border-spacing", u"border"};
    return std::find(kLengths.begin(), kLengths.end(), name) != kLengths.end();
}

} // namespace

CssDeclarations ParseStyleDeclarations(std::u16string_view text)
{
    CssDeclarations declarations;
    size_t start = 0;
    char16_t quote = 0;
    int parens = 0;
    // The loop runs one step past the end, so a last declaration without a semicolon is closed by
    // the same code as the others.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            char16_t c = text[i];
            // Inside quotes only the same quote character ends the string; semicolons, brackets
            // and the other kind of quote are passed over.
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
                continue;
            }
            if (c == u'(' || c == u')') {
                // The depth never falls below zero, so a stray ')' cannot cancel a later '('.
                // Semicolons between brackets, as in "url(a;b)", do not split.
                parens = std::max(0, parens + (c == u'(' ? 1 : -1));
                continue;
            }
            if (c != u';' || parens > 0)
                continue;
        }
        std::u16string_view piece = text.substr(start, i - start);
        start = i + 1;
        // Only the first colon separates name and value: "a:b:c" gives the name "a" and the value
        // "b:c". A piece without a colon is dropped.
        size_t colon = piece.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        std::u16string name = AsciiLowered(Trim(piece.substr(0, colon)));
        std::u16string_view value = Trim(piece.substr(colon + 1));
        if (name.empty())
            continue;
        auto same = std::find_if(declarations.begin(), declarations.end(),
            [&](const auto& d) { return d.first == name; });
        // A repeated name takes the later value but keeps its first place: "color:red; width:1;
        // color:blue" gives color blue, then width 1.
        if (same != declarations.end())
            same->second = std::u16string(value);
        else
            declarations.emplace_back(std::move(name), std::u16string(value));
    }
    return declarations;
}

std::u16string SerializeStyleDeclarations(const CssDeclarations& declarations)
{
    std::u16string text;
    for (const auto& [name, value] : declarations) {
        if (!text.empty())
            text += u"; ";
        text += name;
        text += u": ";
        text += value;
    }
    return text;
}

std::u16string CssNameOfScriptProperty(std::u16string_view name)
{
    // Scripts use these two spellings because "float" is a reserved word there. Other names get a
    // hyphen before each capital, and names already in CSS form pass unchanged.
    if (name == u"styleFloat" || name == u"cssFloat")
        return u"float";
    std::u16string css;
    for (char16_t c : name) {
        if (c >= u'A' && c <= u'Z') {
            css += u'-';
            css += AsciiToLower(c);
        } else {
            css += c;
        }
    }
    return css;
}

// An empty result stands for a missing style attribute, a missing property and an empty value
// alike.
std::u16string GetStyleProperty(const HtmlElement& element, std::u16string_view cssName)
{
    std::optional<std::u16string> style = element.GetAttributeText(u"style");
    if (!style)
        return {};
    std::u16string name = AsciiLowered(cssName);
    for (const auto& [declared, value] : ParseStyleDeclarations(*style)) {
        if (declared == name)
            return value;
    }
    return {};
}

void SetStyleProperty(HtmlElement& element, std::u16string_view cssName, std::u16string_view value)
{
    std::u16string name = AsciiLowered(Trim(cssName));
    if (name.empty())
        return;
    std::optional<std::u16string> style = element.GetAttributeText(u"style");
    CssDeclarations declarations = ParseStyleDeclarations(style.value_or(std::u16string()));
    auto same = std::find_if(declarations.begin(), declarations.end(), [&](const auto& d) { return d.first == name; });
    // A value cannot end its declaration early or open another.
    std::u16string clean(Trim(value));
    // Semicolons and line breaks are removed wherever they stand, so "block; color: blue" is
    // stored as "block color: blue".
    clean.erase(std::remove_if(clean.begin(), clean.end(), [](char16_t c) { return c == u';' || c == u'\n'; }),
        clean.end());
    if (clean.empty()) {
        // Clearing a property that is not set leaves the element untouched, so no empty style
        // attribute appears.
        if (same == declarations.end())
            return;
        declarations.erase(same);
    } else if (same != declarations.end()) {
        same->second = clean;
    } else {
        declarations.emplace_back(name, clean);
    }
    // The whole attribute is written anew, so declarations that were not changed also come back
    // with lowered names and even spacing.
    element.SetAttribute(u"style", Variant(SerializeStyleDeclarations(declarations)));
}

void AddMissingPixelUnits(CssDeclarations& declarations)
{
    for (auto& [name, value] : declarations) {
        if (!TakesLengths(name))
            continue;
        // Every blank-separated part: "margin:4 8" is "4px 8px".
        std::u16string fixed;
        size_t i = 0;
        while (i < value.size()) {
            size_t end = i;
            while (end < value.size() && !IsBlank(value[end]))
                ++end;
            // This view points into `value`, which is why the new text is gathered in `fixed` and
            // assigned only after the loop.
            std::u16string_view part = std::u16string_view(value).substr(i, end - i);
            fixed += part;
            // Zero needs no unit. Words and parts that already have a unit are not bare numbers,
            // so "1 solid red" becomes "1px solid red".
            if (IsBareNumber(part) && part != u"0")
                fixed += u"px";
            // Blanks are copied as they are, so the spacing between the parts survives.
            while (end < value.size() && IsBlank(value[end]))
                fixed += value[end++];
            i = end;
        }
        value = std::move(fixed);
    }
}

} // namespace plat
