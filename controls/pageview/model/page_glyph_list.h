// The pictures that stand in the page grid for characters no font has, each
// stretched over its range of cells.
#pragma once

#include "controls/pageview/model/page_grid.h"
#include "controls/pageview/model/page_text_record.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

#include <cstdint>
#include <vector>

class CPageRenderSettings;

struct PageGlyphPicture {
    int32_t startColumn = 0; // left edge
    int32_t startRow = 0;    // top
    int32_t endColumn = 0;   // right edge
    int32_t endRow = 0;      // bottom
    PageGlyphKind kind = PageGlyphKind::Whole;
    plat::Bitmap bitmap; // 1 bit, 1 = white
    int32_t width = 0;   // the picture's own width (the bitmap's is padded)
    int32_t height = 0;
};

class CPageGlyphList {
public:
    explicit CPageGlyphList(const CPageGrid& grid);

    // Takes the pictures of the record (at most kMaxPageGlyphs; the record
    // reader keeps no more), turning each into a bitmap.
    void Load(std::vector<PageTextGlyph>& glyphs);
    void Clear() { m_pictures.clear(); }

    // The rectangle a picture fills: from its start cell's left and top to
    // its end cell's right and bottom.
    std::optional<plat::Rect> PictureRect(const PageGlyphPicture& picture) const;

    // Each picture stretched into its rectangle, black ink in the text
    // colour on the page background (on paper: black on white).
    void Draw(plat::DC& dc, const CPageRenderSettings& settings) const;

    const std::vector<PageGlyphPicture>& Pictures() const { return m_pictures; }

private:
    const CPageGrid& m_grid;
    std::vector<PageGlyphPicture> m_pictures;
};
