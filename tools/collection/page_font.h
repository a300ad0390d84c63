// The page font that page images and glyph pictures are drawn with: the
// platform's page font (the installed Ming face that "LW_CJK+" maps to),
// whose glyphs the platform renders bilevel; they are placed here on the
// bilevel pictures of the collection.
#pragma once

#include "tools/fixtures/bilevel_image.h"

#include <memory>
#include <string>

struct PixelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class PageFont {
public:
    // Nothing with a message when no Chinese face is installed.
    static std::unique_ptr<PageFont> OpenInstalled(std::string& error);

    bool HasGlyph(char32_t character) const;

    // Draws the character in black with its em square scaled to the box and
    // its ink centred in it; pixels outside the image are left out. False
    // when the face has no glyph for it.
    bool Draw(BilevelImage& image, const PixelBox& box, char32_t character) const;

private:
    PageFont() = default;
};
