/*
 * Turns the pictures of a page record into bitmaps and stretches each over its cells. Load
 * replaces the whole set. Rectangles are not stored but asked from the grid at each drawing, so
 * pictures follow a change of layout or size; the grid must outlive this list.
 */
#include "controls/pageview/model/page_glyph_list.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/scoped_dc_state.h"

#include "platform/gdi/gdi_constants.h"

CPageGlyphList::CPageGlyphList(const CPageGrid& grid)
    : m_grid(grid)
{
}

void CPageGlyphList::Load(std::vector<PageTextGlyph>& glyphs)
{
    m_pictures.clear();
    for (PageTextGlyph& glyph : glyphs) {
        if (m_pictures.size() >= kMaxPageGlyphs)
            break;
        PageGlyphPicture picture;
        picture.startColumn = glyph.startColumn;
        picture.startRow = glyph.startRow;
        picture.endColumn = glyph.endColumn;
        picture.endRow = glyph.endRow;
        picture.kind = glyph.kind;
        // Fills in the picture's own width and height as well. A picture that gives no bitmap is
        // left out, so the list can be shorter than the record's.
        picture.bitmap = glyph.picture.CreateBitmap(&picture.width, &picture.height);
        if (picture.bitmap)
            m_pictures.push_back(std::move(picture));
    }
}

// Columns count from the right, so a picture over two columns starts in the higher one, say 1, and
// ends in column 0. There is no rectangle if the grid lacks either cell.
std::optional<plat::Rect> CPageGlyphList::PictureRect(const PageGlyphPicture& picture) const
{
    const CellKind kind = ToCellKind(picture.kind);
    const std::optional<plat::Rect> start = m_grid.CellRect(picture.startRow, picture.startColumn, kind);
    const std::optional<plat::Rect> end = m_grid.CellRect(picture.endRow, picture.endColumn, kind);
    if (!start || !end)
        return std::nullopt;
    return plat::Rect { start->left, start->top, end->right, end->bottom };
}

void CPageGlyphList::Draw(plat::DC& dc, const CPageRenderSettings& settings) const
{
    if (m_pictures.empty())
        return;
    ScopedDcState state(dc);
    // A picture's 1 bits are white paper and take the background colour,
    // its 0 bits are ink and take the text colour.
    if (m_grid.Style() == PageStyle::Print) {
        // Both colours go to the target DC, as GDI uses the target's colours when it copies from a
        // 1-bit source.
        dc.SetBkColor(plat::RGB(255, 255, 255));
        dc.SetTextColor(plat::RGB(0, 0, 0));
    } else {
        dc.SetBkColor(settings.PageBackground());
        dc.SetTextColor(settings.TextColour());
    }
    std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(&dc);
    for (const PageGlyphPicture& picture : m_pictures) {
        const std::optional<plat::Rect> rect = PictureRect(picture);
        if (!rect || rect->IsEmpty())
            continue;
        source->SelectObject(picture.bitmap);
        dc.StretchBlt(rect->left, rect->top, rect->Width(), rect->Height(), source.get(), 0, 0, picture.width,
            picture.height, plat::SRCCOPY);
    }
}
