/*
 * Lays out and draws text on a skin canvas in three ways: lines fitted into a box, lines from a
 * point, and characters stacked down a box. Sizes are measured through the canvas's device context
 * with the font selected, since extents depend on it. The drawing steps share that context, so
 * each puts the earlier font and text colour back when it ends.
 */
#include "tools/skins/skin_text.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <string>
#include <vector>

namespace skins {

namespace {

constexpr int kLineGap = 2;

// The results are views into the caller's text, which must outlive them. There is at least one
// line: "" gives one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    while (true) {
        std::size_t cut = text.find(u'\n');
        lines.push_back(text.substr(0, cut));
        if (cut == std::u16string_view::npos)
            return lines;
        text.remove_prefix(cut + 1);
    }
}

struct Block {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
};

// Measures with whatever font is selected, so the caller selects it first. Each row gets the
// height of the tallest line, with gaps only between rows: three lines of height 14 make 3 * 14 +
// 2 * 2 = 46. An empty line is measured as a space so that it still has a height.
Block Measure(plat::DC& dc, const std::vector<std::u16string_view>& lines)
{
    Block block;
    for (std::u16string_view line : lines) {
        plat::Size size = dc.GetTextExtent(line.empty() ? std::u16string_view(u" ") : line);
        block.width = std::max(block.width, size.cx);
        block.lineHeight = std::max(block.lineHeight, size.cy);
    }
    int n = int(lines.size());
    block.height = n * block.lineHeight + (n - 1) * kLineGap;
    return block;
}

// Selects the font into the canvas for the duration of a drawing step.
class FontScope {
public:
    FontScope(plat::DC& dc, const plat::Font& font, plat::COLORREF colour)
        : m_dc(dc), m_old(dc.SelectObject(font)), m_oldColour(dc.SetTextColor(colour))
    {
    }
    ~FontScope()
    {
        m_dc.SelectObject(m_old);
        m_dc.SetTextColor(m_oldColour);
    }
    // A copy would restore the old font and colour a second time, so copying is ruled out.
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    plat::DC& m_dc;
    plat::Font m_old;
    plat::COLORREF m_oldColour;
};

} // namespace

plat::Font PageFont(int height, int weight)
{
    return plat::Font::CreateFont(height, 0, 0, 0, weight, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0, 0, 0, u"LW_CJK+");
}

void DrawInBox(SkinCanvas& canvas, const plat::Rect& box, std::u16string_view text, TextInk ink, TextAlign align,
    int minimum)
{
    std::vector<std::u16string_view> lines = SplitLines(text);
    plat::DC& dc = canvas.Dc();
    // Raising the start to the minimum makes the loop below run at least once, so font and block
    // are set even when ink.height is smaller.
    int height = std::max(ink.height, minimum);
    plat::Font font;
    Block block;
    // With height 14 and minimum 9 this tries 14, 13 and so on down to 9. If none fits, font and
    // block keep the values of the last trial, and the text is drawn at 9 beyond the box.
    for (; height >= minimum; --height) {
        font = PageFont(height, ink.weight);
        plat::Font old = dc.SelectObject(font);
        block = Measure(dc, lines);
        dc.SelectObject(old);
        if (block.width <= box.Width() && block.height <= box.Height())
            break;
    }
    FontScope scope(dc, font, ink.colour);
    int y = box.top + (box.Height() - block.height) / 2;
    for (std::u16string_view line : lines) {
        // Each line is centred by its own width; the block's width only decides the fit.
        int width = dc.GetTextExtent(line).cx;
        int x = align == TextAlign::Left ? box.left : box.left + (box.Width() - width) / 2;
        dc.TextOut(x, y, line);
        y += block.lineHeight + kLineGap;
    }
}

void DrawAt(SkinCanvas& canvas, int x, int y, std::u16string_view text, TextInk ink)
{
    plat::DC& dc = canvas.Dc();
    FontScope scope(dc, PageFont(ink.height, ink.weight), ink.colour);
    for (std::u16string_view line : SplitLines(text)) {
        dc.TextOut(x, y, line);
        y += dc.GetTextExtent(line.empty() ? std::u16string_view(u" ") : line).cy + kLineGap;
    }
}

void DrawVertical(SkinCanvas& canvas, const plat::Rect& box, std::u16string_view text, TextInk ink)
{
    std::u16string chars;
    for (char16_t c : text)
        if (c != u'\n')
            chars += c;
    // Text that is empty or holds only line breaks stops here, before the division by the number
    // of characters.
    if (chars.empty())
        return;
    int n = int(chars.size());
    int row = box.Height() / n;
    // The tightest limit wins: four characters in a box 20 wide and 100 high get rows of 25, so
    // ink height 24 becomes min(24, 20, 23) = 20. The floor of 6 overrides the limits in a very
    // small box.
    int height = std::max(6, std::min({ ink.height, box.Width(), row - kLineGap }));
    plat::DC& dc = canvas.Dc();
    FontScope scope(dc, PageFont(height, ink.weight), ink.colour);
    // Splits the pixels lost in the row division between top and bottom: height 103 with four rows
    // of 25 leaves 3, so the first row starts 1 lower.
    int top = box.top + (box.Height() - n * row) / 2;
    for (int i = 0; i < n; ++i) {
        std::u16string_view one(&chars[std::size_t(i)], 1);
        plat::Size size = dc.GetTextExtent(one);
        dc.TextOut(box.left + (box.Width() - size.cx) / 2, top + i * row + (row - size.cy) / 2, one);
    }
}

} // namespace skins
