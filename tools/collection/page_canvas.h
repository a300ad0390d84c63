// Drawing on a bilevel picture of the collection: filled rectangles, frames
// and characters of the page font, a picture's characters composed from two
// components when the font lacks them.
#pragma once

#include "tools/collection/collection_description.h"
#include "tools/collection/page_font.h"

#include <string>

class PageCanvas {
public:
    PageCanvas(BilevelImage& image, const PageFont& font, const CollectionDescription& description)
        : m_image(image)
        , m_font(font)
        , m_description(description)
    {
    }

    // Black over [left, right) x [top, bottom), clipped to the picture.
    void Fill(int left, int top, int right, int bottom);
    // A frame of the given thickness just inside [left, right) x [top, bottom).
    void Frame(int left, int top, int right, int bottom, int thickness);

    // The character in the box: from the font, or composed from its glyph
    // definition when `picture` is set. False, with Error() naming the
    // character the font lacks, when it cannot be drawn.
    bool Character(const PixelBox& box, char32_t character, bool picture);
    bool Text(const PixelBox& first, int step, std::u16string_view text);

    const std::string& Error() const { return m_error; }
    BilevelImage& Image() { return m_image; }

private:
    bool Composed(const PixelBox& box, const GlyphDefinition& glyph);
    bool Fail(const std::string& message);

    BilevelImage& m_image;
    const PageFont& m_font;
    const CollectionDescription& m_description;
    std::string m_error;
};
