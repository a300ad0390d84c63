// The fonts a page is drawn with, kept between drawings: a font's rendered
// glyphs live as long as the font, so drawing the next page, the magnified
// rendering or a new colour pattern with the fonts already made draws from
// glyphs already rendered.
#pragma once

#include "platform/gdi/font.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PageFontCache {
public:
    // A font of that cell height, weight, italic flag and face, in the
    // default character set.
    plat::Font Get(int32_t height, int32_t weight, int32_t italic, std::u16string_view face);

private:
    struct Entry {
        int32_t height;
        int32_t weight;
        bool italic;
        std::u16string face;
        plat::Font font;
    };
    // A page needs a few sizes (two classes of characters and the strip, at
    // the fitted and the magnified size); the oldest goes first.
    static constexpr size_t kMaxFonts = 8;
    std::vector<Entry> m_entries;
};
