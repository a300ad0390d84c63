/*
 * Draws rectangles, frames and characters into the picture it was given. Characters come straight
 * from the page font or, as pictures, from two components that share the box. A failed drawing
 * returns false and leaves its message in Error(), while what was drawn before it stays in the
 * picture.
 */
#include "tools/collection/page_canvas.h"

#include "tools/collection/code_points.h"

#include <algorithm>

void PageCanvas::Fill(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_image.width);
    bottom = std::min(bottom, m_image.height);
    for (int y = top; y < bottom; ++y)
        m_image.FillRun(y, left, right, false);
}

void PageCanvas::Frame(int left, int top, int right, int bottom, int thickness)
{
    // Top, bottom, left and right bars; they overlap at the corners, which are simply blackened
    // twice.
    Fill(left, top, right, top + thickness);
    Fill(left, bottom - thickness, right, bottom);
    Fill(left, top, left + thickness, bottom);
    Fill(right - thickness, top, right, bottom);
}

bool PageCanvas::Character(const PixelBox& box, char32_t character, bool picture)
{
    if (picture) {
        const GlyphDefinition* glyph = m_description.FindGlyph(character);
        if (!glyph)
            return Fail(CodePointName(character) + " has no glyph definition");
        return Composed(box, *glyph);
    }
    if (!m_font.Draw(m_image, box, character))
        return Fail("the page font has no glyph for " + CodePointName(character) + "; describe it as a picture");
    return true;
}

bool PageCanvas::Text(const PixelBox& first, int step, std::u16string_view text)
{
    PixelBox box = first;
    // One box per UTF-16 unit, going down by the step, so the text must keep to the BMP: a
    // surrogate pair would be taken as two characters.
    for (char16_t unit : text) {
        if (!Character(box, unit, false))
            return false;
        box.top += step;
    }
    return true;
}

bool PageCanvas::Composed(const PixelBox& box, const GlyphDefinition& glyph)
{
    PixelBox first = box, second = box;
    if (glyph.arrangement == GlyphArrangement::Above) {
        // The second part takes what the division leaves, so no pixel is lost: a height of 33 at
        // 50 percent gives 16 and 17. Each part needs at least one pixel, as PageFont::Draw
        // refuses an empty box.
        first.height = box.height * glyph.firstPercent / 100;
        second.top = box.top + first.height;
        second.height = box.height - first.height;
    } else {
        first.width = box.width * glyph.firstPercent / 100;
        second.left = box.left + first.width;
        second.width = box.width - first.width;
    }
    for (auto [part, component] : { std::pair { first, glyph.first }, std::pair { second, glyph.second } })
        if (!m_font.Draw(m_image, part, component))
            return Fail("the page font has no glyph for " + CodePointName(component) + ", a component of the picture of "
                        + CodePointName(glyph.character));
    return true;
}

bool PageCanvas::Fail(const std::string& message)
{
    // The first message is kept, so later failures do not hide the original cause.
    if (m_error.empty())
        m_error = message;
    return false;
}
