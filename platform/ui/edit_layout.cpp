/*
 * Works out where an edit control's text breaks into lines and how a position moves through it by
 * characters and words. BreakEditLines measures units through the caller's callback and returns a
 * table in which a line's next is the start of the line after it. LineOfPosition searches that
 * table, so it must come from the current text. The stepping and word functions read the text
 * alone, and no state is kept between calls.
 */
#include "platform/ui/edit_layout.h"

#include <algorithm>

namespace plat {

namespace {

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000;
}

// The units a line break takes at pos ("\r\n" is one break).
std::size_t BreakLength(std::u16string_view text, std::size_t pos)
{
    if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
        return 2;
    return 1;
}

} // namespace

std::vector<EditLine> BreakEditLines(std::u16string_view text, bool multiline, int wrapWidth,
    const std::function<int(std::size_t)>& unitWidth)
{
    std::vector<EditLine> lines;
    if (!multiline) {
        lines.push_back({ 0, text.size(), text.size() });
        return lines;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t i = start;
        int width = 0;
        std::size_t lastBlankEnd = 0; // past the last blank seen on this line
        bool wrapped = false;
        while (i < text.size() && !IsBreak(text[i])) {
            int w = unitWidth(i);
            // A line takes its first unit even when that is too wide, so the loop moves forward.
            // The low surrogate test keeps a pair whole once its first unit has overrun: at width
            // 5, a pair 10 wide would otherwise break before its second unit.
            if (wrapWidth > 0 && i > start && width + w > wrapWidth && !IsLowSurrogate(text[i])) {
                // With units 10 wide and a width of 45, "ab cd ef" overflows at unit 4. The last
                // blank ended at 3, so the line is [0, 3) and unit 3 is measured again on the next
                // line.
                std::size_t at = lastBlankEnd > start ? lastBlankEnd : i;
                lines.push_back({ start, at, at });
                start = at;
                wrapped = true;
                break;
            }
            width += w;
            if (IsBlank(text[i]))
                lastBlankEnd = i + 1;
            ++i;
        }
        if (wrapped)
            continue;
        // After a trailing break start equals the text's size, which adds an empty last line.
        if (i >= text.size()) {
            lines.push_back({ start, text.size(), text.size() });
            return lines;
        }
        std::size_t next = i + BreakLength(text, i);
        lines.push_back({ start, i, next });
        start = next;
    }
}

std::size_t LineOfPosition(const std::vector<EditLine>& lines, std::size_t pos)
{
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (pos < lines[i + 1].start)
            return i;
    return lines.empty() ? 0 : lines.size() - 1;
}

std::size_t PreviousPosition(std::u16string_view text, std::size_t pos)
{
    pos = std::min(pos, text.size());
    if (pos == 0)
        return 0;
    --pos;
    if (pos > 0 && ((IsLowSurrogate(text[pos]) && IsHighSurrogate(text[pos - 1]))
                       || (text[pos] == u'\n' && text[pos - 1] == u'\r')))
        --pos;
    return pos;
}

std::size_t NextPosition(std::u16string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return text.size();
    if (IsBreak(text[pos]))
        return pos + BreakLength(text, pos);
    if (IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1]))
        return pos + 2;
    return pos + 1;
}

std::pair<std::size_t, std::size_t> WordAround(std::u16string_view text, std::size_t pos)
{
    pos = std::min(pos, text.size());
    if (text.empty())
        return { 0, 0 };
    // At the end of the text the unit before pos decides, so the end position still yields the
    // last word.
    std::size_t probe = pos < text.size() ? pos : pos - 1;
    if (IsBreak(text[probe]))
        return { pos, pos };
    bool blank = IsBlank(text[probe]);
    auto same = [&](std::size_t i) { return !IsBreak(text[i]) && IsBlank(text[i]) == blank; };
    std::size_t first = probe;
    while (first > 0 && same(first - 1))
        --first;
    std::size_t last = probe + 1;
    while (last < text.size() && same(last))
        ++last;
    return { first, last };
}

} // namespace plat
