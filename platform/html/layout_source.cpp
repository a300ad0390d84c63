/*
 * Turns the document tree into markup for litehtml in one depth-first walk that appends to a
 * single LayoutSource. An element that is written first gets its place in the node list, then its
 * legacy attributes are turned into CSS, its own style declarations are put behind them so that
 * they win, and its children follow. What a table hands to its cells travels down the recursion as
 * a TableContext argument, not as state of the writer. The parsers at the top return an empty
 * result for input they cannot use, and the declaration is then left out so that the style sheet
 * decides. The colour parser can also be called on its own.
 */
#include "platform/html/layout_source.h"

#include "platform/html/html_form_fields.h"
#include "platform/html/html_serializer.h"
#include "platform/html/html_style.h"
#include "platform/text/ascii_case.h"
#include "platform/text/hex_digit.h"
#include "platform/text/utf_conversion.h"

#include <litehtml.h>

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {

// A table's settings that its cells take over.
struct TableContext {
    // Unset means that the table gave no usable CELLPADDING and the style sheet's padding stays.
    // "0px" is a set value and removes the padding.
    std::optional<std::string> cellPadding;
    bool cellBorder = false;
};

// The result is a view into the caller's text and is valid no longer than that text.
std::u16string_view TrimBlanks(std::u16string_view text)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// WIDTH=75%, HEIGHT=20, WIDTH="100px": the leading number, in pixels or
// per cent.
std::optional<std::string> LegacyLength(std::u16string_view text)
{
    text = TrimBlanks(text);
    std::string number;
    bool point = false;
    // Reading stops at the first character that does not fit, so "100px" yields 100 and "12.5%"
    // yields 12.5. A sign stops it at once, so a negative length gives nothing. The limit of nine
    // characters includes the point.
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9' && number.size() < 9) {
            number += char(c);
        } else if (c == u'.' && !point && number.size() < 9) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (number.empty() || number == ".")
        return std::nullopt;
    // The loop adds one character to number for each one it reads, so the size of number is also
    // the index of the character behind it.
    size_t after = number.size();
    bool percent = after < text.size() && text[after] == u'%';
    return number + (percent ? "%" : "px");
}

std::optional<int> LegacyInteger(std::u16string_view text, int low, int high)
{
    text = TrimBlanks(text);
    int value = 0;
    size_t digits = 0;
    for (char16_t c : text) {
        // Six digits at most keep value below one million, so the multiplication cannot overflow.
        // With a range of 0 to 100, "1234567" is read as 123456 and then clamped to 100.
        if (c < u'0' || c > u'9' || digits == 6)
            break;
        value = value * 10 + (c - u'0');
        ++digits;
    }
    // No leading digit is different from zero: callers either choose a default or leave the
    // property out.
    if (digits == 0)
        return std::nullopt;
    return std::clamp(value, low, high);
}

std::string FontSizeOf(std::u16string_view text)
{
    // <FONT SIZE=n>, n of 1 to 7, or relative to 3 with a sign.
    static constexpr int kPixels[] = {10, 13, 16, 18, 24, 32, 48};
    text = TrimBlanks(text);
    int base = 0;
    int sign = 0;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        sign = text.front() == u'+' ? 1 : -1;
        base = 3;
        text.remove_prefix(1);
    }
    std::optional<int> n = LegacyInteger(text, 0, 7);
    if (!n)
        return {};
    // "+2" gives 3 + 2 = 5 and so 24px; "-4" gives -1, which is clamped to 1 and so 10px. The
    // clamp also keeps the index inside kPixels, as a plain "0" would otherwise read before its
    // start.
    int size = std::clamp(base + (sign == 0 ? *n : sign * *n), 1, 7);
    return std::to_string(kPixels[size - 1]) + "px";
}

// An unknown word gives an empty string, which a cell takes as a reason to ask its row.
std::string VerticalAlignOf(std::u16string_view text)
{
    std::u16string value = AsciiLowered(TrimBlanks(text));
    if (value == u"top" || value == u"bottom" || value == u"middle" || value == u"baseline")
        return Utf16ToUtf8(value);
    if (value == u"center")
        return "middle";
    return {};
}

// Tables and images use the result too, but turn it into margins or a float instead of text-align.
std::string TextAlignOf(std::u16string_view text)
{
    std::u16string value = AsciiLowered(TrimBlanks(text));
    if (value == u"left" || value == u"right" || value == u"center" || value == u"justify")
        return Utf16ToUtf8(value);
    if (value == u"middle")
        return "center";
    return {};
}

// A CSS value from outside text: nothing that could end the declaration.
std::string CssSafe(std::u16string_view text)
{
    std::string value;
    for (char16_t c : TrimBlanks(text)) {
        // These characters are dropped, not escaped: "a;b" becomes "ab". Commas stay, so a FACE
        // with several fonts remains a list.
        if (c == u';' || c == u'"' || c == u'\\' || c == u'{' || c == u'}' || c == u'<' || c == u'>' || c < u' ')
            continue;
        value += Utf16ToUtf8(std::u16string_view(&c, 1));
    }
    return value;
}

// Keeps a reference to the LayoutSource it fills, which must outlive the writer.
class SourceWriter {
public:
    explicit SourceWriter(LayoutSource& source) : m_source(source) {}

    void WriteRoot(const HtmlElement& root) { WriteElement(root, TableContext{}); }

    void WriteChildren(const HtmlElement& element, const TableContext& table)
    {
        // Nodes that are neither elements nor text are left out. The parent goes along with the
        // text because the text of a STYLE element is written differently.
        for (const HtmlNodePtr& child : element.Children()) {
            if (const HtmlElement* e = child->AsElement())
                WriteElement(*e, table);
            else if (child->Kind() == HtmlNodeKind::Text)
                AppendText(child->Data(), element);
        }
    }

private:
    // UTF-16 from the model is converted here; the other overload takes text that is already UTF-8
    // and adds it unchanged.
    void Append(std::u16string_view text) { m_source.markup += Utf16ToUtf8(text); }
    void Append(std::string_view text) { m_source.markup += text; }

    void AppendText(const std::u16string& text, const HtmlElement& parent)
    {
        std::u16string out;
        if (parent.Is(u"style")) {
            // Style text stands as it is, but cannot close its element.
            out = text;
            // "</style>" becomes "< /style>". The search can go on at the same position, because
            // the inserted blank means that the pair no longer matches there.
            for (size_t at = out.find(u"</"); at != std::u16string::npos; at = out.find(u"</", at))
                out.replace(at, 2, u"< /");
        } else {
            AppendEscapedText(out, text);
        }
        Append(out);
    }

    static std::string Get(const HtmlElement& element, std::u16string_view name)
    {
        std::optional<std::u16string> value = element.GetAttributeText(name);
        return value ? Utf16ToUtf8(*value) : std::string();
    }

    void AddLength(std::string& style, const HtmlElement& element, std::u16string_view attribute,
        const char* property)
    {
        if (std::optional<std::u16string> value = element.GetAttributeText(attribute)) {
            if (std::optional<std::string> length = LegacyLength(*value))
                style += std::string(property) + ":" + *length + ";";
        }
    }

    void AddColor(std::string& style, const HtmlElement& element, std::u16string_view attribute,
        const char* property)
    {
        if (std::optional<std::u16string> value = element.GetAttributeText(attribute)) {
            if (std::optional<std::string> color = LegacyColorToCss(*value))
                style += std::string(property) + ":" + *color + ";";
        }
    }

    void AddBackground(std::string& style, const HtmlElement& element)
    {
        if (std::optional<std::u16string> image = element.GetAttributeText(u"background")) {
            std::string url = CssSafe(*image);
            // The address is put between url(' and '), so quotes and parentheses that could end it
            // early are removed as well.
            url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == '(' || c == ')' || c == '\''; }),
                url.end());
            if (!url.empty())
                style += "background-image:url('" + url + "');";
        }
    }

    // The CSS that the element's presentational attributes stand for, and
    // what a table hands on to its cells.
    std::string Presentation(const HtmlElement& element, const TableContext& table, TableContext& inner)
    {
        // Settings for cells are read from table and written to inner. The two are separate
        // because a table inside a cell must not change what the outer table's cells receive.
        std::string style;
        const std::u16string& tag = element.TagName();
        if (tag == u"table") {
            AddLength(style, element, u"width", "width");
            AddLength(style, element, u"height", "min-height");
            AddColor(style, element, u"bgcolor", "background-color");
            AddBackground(style, element);
            if (std::optional<std::u16string> border = element.GetAttributeText(u"border")) {
                // A BORDER without a number counts as 1, while BORDER=0 switches the border off.
                // With a width above zero the cells get a border too, but theirs is 1px whatever
                // the table's width.
                int width = LegacyInteger(*border, 0, 50).value_or(1);
                if (width > 0) {
                    style += "border:" + std::to_string(width) + "px outset #808080;";
                    inner.cellBorder = true;
                } else {
                    style += "border-style:none;";
                }
            }
            if (std::optional<std::u16string> spacing = element.GetAttributeText(u"cellspacing")) {
                if (std::optional<int> n = LegacyInteger(*spacing, 0, 100))
                    style += "border-spacing:" + std::to_string(*n) + "px;";
            }
            if (std::optional<std::u16string> padding = element.GetAttributeText(u"cellpadding")) {
                if (std::optional<int> n = LegacyInteger(*padding, 0, 100))
                    inner.cellPadding = std::to_string(*n) + "px";
            }
            // Alignment here moves the table itself, not the text in it: automatic margins centre
            // it, and left or right make it float.
            std::string align = TextAlignOf(Get16(element, u"align"));
            if (align == "center")
                style += "margin-left:auto;margin-right:auto;";
            else if (align == "left" || align == "right")
                style += "float:" + align + ";";
        } else if (tag == u"td" || tag == u"th") {
            if (table.cellPadding)
                style += "padding:" + *table.cellPadding + ";";
            if (table.cellBorder)
                style += "border:1px inset #808080;";
            AddLength(style, element, u"width", "width");
            // A cell's height is the least it takes: its content may need more.
            AddLength(style, element, u"height", "min-height");
            AddColor(style, element, u"bgcolor", "background-color");
            AddBackground(style, element);
            std::string align = TextAlignOf(Get16(element, u"align"));
            if (!align.empty())
                style += "text-align:" + align + ";";
            std::string valign = VerticalAlignOf(Get16(element, u"valign"));
            // The cell's own VALIGN comes first and the row's is the fallback. A value that
            // VerticalAlignOf does not know counts as missing.
            const HtmlElement* row = element.Parent();
            if (valign.empty() && row && row->Is(u"tr"))
                valign = VerticalAlignOf(Get16(*row, u"valign"));
            if (!valign.empty())
                style += "vertical-align:" + valign + ";";
            if (element.HasAttribute(u"nowrap"))
                style += "white-space:nowrap;";
            // A row's height and alignment are written on its cells, since the TR branch below
            // emits just the background colour. A HEIGHT attribute on the cell keeps the row's
            // height out even if its value cannot be parsed.
            if (row && row->Is(u"tr") && !element.HasAttribute(u"height"))
                AddLength(style, *row, u"height", "min-height");
            if (row && row->Is(u"tr")) {
                std::string rowAlign = TextAlignOf(Get16(*row, u"align"));
                if (align.empty() && !rowAlign.empty())
                    style += "text-align:" + rowAlign + ";";
            }
        } else if (tag == u"tr") {
            AddColor(style, element, u"bgcolor", "background-color");
        } else if (tag == u"font") {
            AddColor(style, element, u"color", "color");
            std::string size = FontSizeOf(Get16(element, u"size"));
            if (!size.empty())
                style += "font-size:" + size + ";";
            std::string face = CssSafe(Get16(element, u"face"));
            if (!face.empty())
                style += "font-family:" + face + ";";
        } else if (tag == u"body") {
            AddColor(style, element, u"bgcolor", "background-color");
            AddColor(style, element, u"text", "color");
            AddBackground(style, element);
            AddLength(style, element, u"leftmargin", "margin-left");
            AddLength(style, element, u"topmargin", "margin-top");
            AddLength(style, element, u"rightmargin", "margin-right");
            AddLength(style, element, u"bottommargin", "margin-bottom");
        } else if (tag == u"img" || tag == u"object" || tag == u"iframe" || tag == u"hr") {
            AddLength(style, element, u"width", "width");
            AddLength(style, element, u"height", "height");
            std::string align = TextAlignOf(Get16(element, u"align"));
            if (tag != u"hr" && (align == "left" || align == "right"))
                style += "float:" + align + ";";
            if (tag == u"img") {
                if (std::optional<std::u16string> border = element.GetAttributeText(u"border")) {
                    // Unlike a table's, an image's BORDER without a number adds nothing.
                    if (std::optional<int> n = LegacyInteger(*border, 0, 50))
                        style += "border:" + std::to_string(*n) + "px solid;";
                }
            }
        } else if (tag == u"input" || tag == u"select" || tag == u"textarea") {
            AddLength(style, element, u"width", "width");
            AddLength(style, element, u"height", "height");
            if (FieldKindOf(element) == FieldKind::Hidden)
                style += "display:none;";
            if (tag == u"input" && FieldKindOf(element) == FieldKind::Text) {
                if (std::optional<std::u16string> size = element.GetAttributeText(u"size")) {
                    // SIZE=20 gives 20 * 8 + 6 = 166px. It is written after WIDTH, so it wins when
                    // a text field has both.
                    if (std::optional<int> n = LegacyInteger(*size, 1, 200))
                        style += "width:" + std::to_string(*n * 8 + 6) + "px;";
                }
            }
        } else if (tag == u"div" || tag == u"p" || tag == u"center" || (tag.size() == 2 && tag[0] == u'h')) {
            // The test for two letters starting with h is meant for h1 to h6. HR passes it too,
            // but an earlier branch has already taken it, so the order of the branches matters.
            std::string align = TextAlignOf(Get16(element, u"align"));
            if (!align.empty())
                style += "text-align:" + align + ";";
        }
        return style;
    }

    static std::u16string Get16(const HtmlElement& element, std::u16string_view name)
    {
        return element.GetAttributeText(name).value_or(std::u16string());
    }

    void WriteElement(const HtmlElement& element, const TableContext& table)
    {
        const std::u16string& tag = element.TagName();
        // The whole subtree is skipped, not just the tag. This must happen before the element is
        // added to nodes, so that each entry there has a tag in the markup.
        if (tag == u"script" || !IsWritableName(tag))
            return;
        // Taken before push_back, so it is the position the element is about to get. Parents come
        // before their children in nodes.
        size_t index = m_source.nodes.size();
        // shared_from_this needs the element to be owned by a shared_ptr. The stored pointer is
        // weak and does not keep the element alive, so whoever uses nodes must expect expired
        // entries.
        m_source.nodes.push_back(std::static_pointer_cast<HtmlElement>(
            const_cast<HtmlElement&>(element).shared_from_this()));

        // A table starts with empty settings, so a nested table does not take over the outer one's
        // padding or border. Other elements pass on what they received, which is how the settings
        // get through TBODY and TR to the cells.
        TableContext inner = tag == u"table" ? TableContext{} : table;
        std::string style = Presentation(element, table, inner);
        if (std::optional<std::u16string> own = element.GetAttributeText(u"style")) {
            CssDeclarations declarations = ParseStyleDeclarations(*own);
            AddMissingPixelUnits(declarations);
            std::u16string written;
            for (const auto& [name, value] : declarations) {
                written += name;
                written += u':';
                written += value;
                written += u';';
            }
            // Of two declarations of the same property the later one counts. With BGCOLOR=red and
            // a style of background-color:blue, both are written and the cell turns out blue.
            style += Utf16ToUtf8(written);
        }

        Append("<");
        Append(tag);
        for (const HtmlAttribute& attribute : element.Attributes()) {
            const std::u16string& name = attribute.name;
            // The style attribute is skipped because it is written below, merged with the
            // presentational CSS. A node attribute already in the page would compete with the
            // index written at the end of the tag. Names that start with "on" are event handlers.
            if (!IsWritableName(name) || EqualsAsciiNoCase(name, u"style")
                || EqualsAsciiNoCase(name, u"data-qvro-node") || (name.size() > 2 && AsciiLowered(name.substr(0, 2)) == u"on"))
                continue;
            // A value without a text form is written as an empty attribute, so that selectors
            // testing for its presence still match.
            std::optional<Bstr> text = attribute.value.ToBstr();
            std::u16string value = text ? text->Str() : std::u16string();
            // Spans become 1 to 100: "0" and "abc" both give 1, "1000" gives 100.
            if (EqualsAsciiNoCase(name, u"colspan") || EqualsAsciiNoCase(name, u"rowspan"))
                value = std::u16string(Utf8ToUtf16(std::to_string(LegacyInteger(value, 1, 100).value_or(1))));
            std::u16string out = u" " + AsciiLowered(name) + u"=\"";
            AppendEscapedAttribute(out, value);
            out += u'"';
            Append(out);
        }
        if (!style.empty()) {
            std::u16string out = u" style=\"";
            AppendEscapedAttribute(out, Utf8ToUtf16(style));
            out += u'"';
            Append(out);
        }
        char node[48];
        // This also closes the start tag, so attributes must be written before it. The longest
        // result, with a 20-digit index, takes 40 bytes including the terminator.
        std::snprintf(node, sizeof node, " %s=\"%zu\">", kLayoutNodeAttribute, index);
        Append(node);
        // Void elements have no end tag; children that the model may hold for them are not
        // written.
        if (IsVoidElement(tag))
            return;
        // Fields and hosted controls are drawn by their boxes.
        bool empty = tag == u"input" || tag == u"select" || tag == u"textarea" || tag == u"object";
        // Children of a field, such as the options of a SELECT, are not visited and therefore have
        // no entry in nodes.
        if (!empty)
            WriteChildren(element, inner);
        Append("</");
        Append(tag);
        Append(">");
    }

    LayoutSource& m_source;
};

} // namespace

std::optional<std::string> LegacyColorToCss(std::u16string_view text)
{
    text = TrimBlanks(text);
    if (text.empty() || EqualsAsciiNoCase(text, u"transparent"))
        return std::nullopt;
    bool letters = std::all_of(text.begin(), text.end(),
        [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
    if (letters) {
        std::string name = AsciiLowered(Utf16ToUtf8(text));
        // A word that litehtml does not know as a colour falls through to the hex reading. "grass"
        // becomes 00a00, is padded to 00a000 and ends as #00a000.
        if (!litehtml::web_color::resolve_name(name.c_str(), nullptr).empty())
            return name;
    }
    // The short form doubles each digit, which is the same as multiplying by 17: "#f80" gives 255,
    // 136 and 0, so #ff8800. It must be handled before the general reading, which would take the
    // three digits as 0f, 08 and 00.
    if (text.size() == 4 && text[0] == u'#' && HexDigitValue(text[1]) >= 0 && HexDigitValue(text[2]) >= 0
        && HexDigitValue(text[3]) >= 0) {
        char css[8];
        std::snprintf(css, sizeof css, "#%02x%02x%02x", HexDigitValue(text[1]) * 17, HexDigitValue(text[2]) * 17,
            HexDigitValue(text[3]) * 17);
        return std::string(css);
    }
    std::u16string digits;
    for (size_t i = 0; i < text.size() && digits.size() < 128; ++i) {
        char16_t c = text[i];
        // A character outside the basic plane takes two UTF-16 units and counts as two zeros.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            digits += u"00";
            ++i;
            continue;
        }
        digits += c;
    }
    if (!digits.empty() && digits.front() == u'#')
        digits.erase(0, 1);
    for (char16_t& c : digits) {
        if (HexDigitValue(c) < 0)
            c = u'0';
    }
    // The digits must split into three equal parts. A lone "#" leaves none and is filled up to
    // 000, which is black.
    while (digits.empty() || digits.size() % 3 != 0)
        digits += u'0';
    size_t length = digits.size() / 3;
    std::u16string parts[3] = {digits.substr(0, length), digits.substr(length, length), digits.substr(2 * length)};
    // Long parts keep their last eight digits, not their first.
    if (length > 8) {
        for (std::u16string& part : parts)
            part = part.substr(part.size() - 8);
        length = 8;
    }
    // Leading zeros go only while all three parts have one, so the parts keep their relative size.
    // "#0a00b00c0" splits into 0a0, 0b0 and 0c0, which shrink to a0, b0 and c0.
    while (length > 2 && parts[0][0] == u'0' && parts[1][0] == u'0' && parts[2][0] == u'0') {
        for (std::u16string& part : parts)
            part.erase(0, 1);
        --length;
    }
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        // The first two digits of each part count. A part may have just one: "123" without "#"
        // gives 1, 2 and 3, so #010203.
        std::u16string_view part = std::u16string_view(parts[i]).substr(0, std::min<size_t>(length, 2));
        rgb[i] = 0;
        for (char16_t c : part)
            rgb[i] = rgb[i] * 16 + HexDigitValue(c);
    }
    char css[8];
    std::snprintf(css, sizeof css, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return std::string(css);
}

// The markup and the node list belong together: an index in the markup is valid only for the list
// from the same call.
LayoutSource BuildLayoutSource(HtmlDocument& document)
{
    LayoutSource source;
    SourceWriter(source).WriteRoot(document.Root());
    return source;
}

} // namespace plat
